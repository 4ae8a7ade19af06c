#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/SceneCache.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

// A scene-wide singleton in the style the game's managers use.
Probe* FindManager() {
    static Ref<Probe> cache;
    if (!cache) cache = FindObjectOfType<Probe>();
    return cache.get();
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sky_scene_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes/One.json")
            << R"({"name":"One","objects":[{"name":"Manager","components":[{"type":"Probe","label":"m"}]}]})";
        std::ofstream(dir / "scenes/Two.json") << R"({"name":"Two","objects":[{"name":"Other"}]})";
        oldAssets = Paths::AssetsPath();
        Paths::SetAssetsPath(dir.string());
        SceneCache::Clear();
        engine.SetBuildScenes({"scenes/One.json", "scenes/Two.json"});
        Journal().clear();
    }
    void TearDown() override {
        Paths::SetAssetsPath(oldAssets);
        SceneCache::Clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string oldAssets;
    Engine engine;
};

TEST_F(SceneTest, LookupFindsTheNewSceneObjectAfterReload) {
    engine.LoadSceneNow(0);
    Probe* first = FindManager();
    ASSERT_NE(first, nullptr);
    Ref<Probe> firstRef = first;
    engine.LoadScene(0);
    EXPECT_EQ(FindManager(), first) << "a load waits for the end of the frame";
    engine.Frame(1.0 / 60);
    EXPECT_FALSE(firstRef);
    Probe* second = FindManager();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Handle(), firstRef.Handle());
    EXPECT_EQ(engine.activeScene().buildIndex, 0);
    EXPECT_EQ(engine.sceneLoadCount(), 2);
}

TEST_F(SceneTest, ObjectsMarkedToSurviveLoadsAreKept) {
    engine.LoadSceneNow(0);
    GameObject* keeper = engine.CreateObject("Services");
    keeper->AddComponent<Probe>()->label = "k";
    engine.DontDestroyOnLoad(keeper);
    Ref<GameObject> keeperRef = keeper;
    Ref<GameObject> manager = GameObject::Find("Manager");
    engine.LoadScene(1);
    engine.Frame(1.0 / 60);
    EXPECT_TRUE(keeperRef);
    EXPECT_FALSE(manager);
    EXPECT_EQ(engine.activeScene().name, "Two");
    EXPECT_NE(GameObject::Find("Services"), nullptr);
    EXPECT_NE(GameObject::Find("Other"), nullptr);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "k.OnDestroy"), 0);
}

TEST_F(SceneTest, TagsAndSceneOrderQueries) {
    engine.LoadSceneNow(1);
    GameObject* a = engine.CreateObject("A");
    GameObject* b = engine.CreateObject("B", a->transform());
    GameObject* c = engine.CreateObject("C");
    b->tag = "Player";
    c->tag = "Player";
    auto tagged = GameObject::FindGameObjectsWithTag("Player");
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_EQ(tagged[0], b) << "depth first: a child before the next root";
    EXPECT_EQ(GameObject::FindWithTag("Player"), b);
    EXPECT_EQ(GameObject::Find("A/B"), b);
    EXPECT_EQ(GameObject::Find("B"), b);
    b->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), c);
}

}  // namespace
}  // namespace sky::test
