#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "tests/platform/core/Probe.h"

namespace sky::test {
namespace {

TemplateRef CarTemplate() {
    return Template::FromJson(Json::parse(R"({"name": "Car", "tag": "Player", "components": [
            {"type": "Probe", "label": "car", "counter": 3, "target": "Body/Wheel"}],
        "children": [{"name": "Body", "children": [{"name": "Wheel",
            "components": [{"type": "Probe", "label": "wheel", "buddy": "."}]}]}]})"),
                              "templates/Car.json");
}

TEST(TemplateTest, CopyHasFreshComponentsAndInternalReferencesPointAtTheCopy) {
    Engine engine;
    Journal().clear();
    GameObject* parent = engine.CreateObject("Level");
    GameObject* car = Instantiate(CarTemplate(), Vec3(5, 0, 0), EulerToQuat({0, 180, 0}), parent->transform());
    EXPECT_EQ(car->name, "Car(Clone)");
    EXPECT_EQ(car->transform()->parent(), parent->transform());
    EXPECT_NEAR(car->transform()->position().x, 5, 1e-5);
    EXPECT_NEAR(car->transform()->forward().z, -1, 1e-5);
    auto* p = car->GetComponent<Probe>();
    EXPECT_TRUE(p->awoken()) << "creation steps run at once";
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->transform()->parent()->parent(), car->transform());
    auto* wheel = p->target->GetComponent<Probe>();
    EXPECT_EQ(wheel->buddy.get(), p) << "\".\" is the template root";

    // A copy of the live copy: fields copied as they are now, references remapped again.
    p->counter = 9;
    GameObject* again = Instantiate(*car);
    auto* q = again->GetComponent<Probe>();
    EXPECT_NE(q, p);
    EXPECT_EQ(q->counter, 9);
    EXPECT_EQ(q->target->transform()->root(), again->transform());
    EXPECT_EQ(again->tag, "Player");
}

TEST(TemplateTest, ReferenceOutsideTheCopyKeepsItsTarget) {
    Engine engine;
    GameObject* world = engine.CreateObject("World");
    GameObject* a = engine.CreateObject("A");
    auto* p = a->AddComponent<Probe>();
    p->target = world;
    GameObject* b = Instantiate(*a);
    EXPECT_EQ(b->GetComponent<Probe>()->target.get(), world);
}

TEST(TemplateTest, InstanceInSceneAppliesOverrides) {
    Engine engine;
    // Templates are assets; register one made in code under its file name.
    Assets::Put<Template>("templates/Car.json", CarTemplate());
    const Json scene = Json::parse(R"({"objects": [{"template": "templates/Car.json", "name": "Blue",
        "position": [0, 0, 10], "overrides": [{"path": "Body/Wheel", "type": "Probe", "fields": {"counter": 4}}]}]})");
    engine.LoadSceneFromJson(scene, "scenes/S.json");
    GameObject* blue = GameObject::Find("Blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_NEAR(blue->transform()->position().z, 10, 1e-6);
    EXPECT_EQ(GameObject::Find("Blue/Body/Wheel")->GetComponent<Probe>()->counter, 4);
    EXPECT_EQ(blue->GetComponent<Probe>()->target.get(), GameObject::Find("Blue/Body/Wheel"));
    Assets::Clear();
}

// An error inside an instance that renames its template's root names the object by the instance's name, as
// the scene shows it: in a component the instance adds, and below it in a child it adds.
TEST(TemplateTest, ErrorsInsideARenamedInstanceNameItsNewPath) {
    Assets::Put<Template>("templates/Car.json", CarTemplate());
    const struct {
        const char* extra;
        const char* mustMention;
    } cases[] = {
        {R"("components": [{"type": "Probe", "cuonter": 1}])", "'Level/Blue': field 'Probe.cuonter'"},
        {R"("children": [{"name": "Flag", "components": [{"type": "Probe", "cuonter": 1}]}])",
         "'Level/Blue/Flag': field 'Probe.cuonter'"},
    };
    for (const auto& c : cases) {
        Engine engine;
        const std::string doc = std::string(R"({"objects": [{"name": "Level", "children": [
            {"template": "templates/Car.json", "name": "Blue", )") +
                                c.extra + "}]}]}";
        try {
            engine.LoadSceneFromJson(Json::parse(doc), "scenes/S.json");
            ADD_FAILURE() << "no error for " << c.extra;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mustMention), std::string::npos) << e.what();
        }
    }
    Assets::Clear();
}

// Reading ahead: the templates a document names, and those their trees name, are in the cache afterwards (they
// load with their files gone); a damaged one is passed over, and the load that needs it reports it.
TEST(TemplateTest, PreloadReadsNamedTemplatesAndWhatTheyNameAhead) {
    const std::string oldAssets = Paths::AssetsPath();
    const auto dir = std::filesystem::temp_directory_path() / ("sky-preload-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates/Outer.json") << R"({"name": "Outer", "components": [
        {"type": "Probe", "label": "templates/Inner.json"}]})";
    std::ofstream(dir / "templates/Inner.json") << R"({"name": "Inner"})";
    std::ofstream(dir / "templates/Broken.json") << R"({"name": )";
    Paths::SetAssetsPath(dir.string());
    Assets::Clear();

    const Json doc = Json::parse(R"({"objects": [{"template": "templates/Outer.json"},
        {"name": "x", "note": "templates/Broken.json"}, {"name": "templates/Outer.json"}]})");
    EXPECT_EQ(Assets::PreloadReferences(doc), 3);
    std::filesystem::remove(dir / "templates/Outer.json");
    std::filesystem::remove(dir / "templates/Inner.json");
    EXPECT_EQ(Assets::Load<Template>("templates/Outer.json")->tree()["name"], "Outer");
    EXPECT_EQ(Assets::Load<Template>("templates/Inner.json")->tree()["name"], "Inner");
    EXPECT_THROW(Assets::Load<Template>("templates/Broken.json"), DataError);

    Assets::Clear();
    std::filesystem::remove_all(dir);
    Paths::SetAssetsPath(oldAssets);
}

// The scenery of a theme no level copies is a large tree: it goes at a scene's first frame once neither that
// scene nor the one before copied it, and a later copy reads the file again (the tree was a cache). Trees
// copied in code and those of other formats have no file to come back from and stay.
TEST(TemplateTest, TreeNoSceneCopiesGoesAndComesBackFromItsFile) {
    const std::string oldAssets = Paths::AssetsPath();
    const auto dir = std::filesystem::temp_directory_path() / ("sky-tree-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "templates");
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir / "templates" / name) << text;
    };
    write("Meadow.json", R"({"name": "Meadow", "components": [{"type": "Probe", "counter": 5}]})");
    write("Frost.json", R"({"name": "Frost", "components": [{"type": "Probe", "counter": 7}]})");
    Paths::SetAssetsPath(dir.string());
    Assets::Clear();
    Assets::Put<Template>("templates/Code.json", CarTemplate());

    Engine engine;
    EXPECT_EQ(Assets::PreloadReferences(
                  Json::parse(R"({"objects": [{"note": "templates/Meadow.json"}, {"note": "templates/Frost.json"}]})")),
              2);
    const TemplateRef meadow = Assets::Load<Template>("templates/Meadow.json");
    const TemplateRef frost = Assets::Load<Template>("templates/Frost.json");
    const TemplateRef code = Assets::Load<Template>("templates/Code.json");
    // One level: its start copies Meadow's scenery, then the frame runs.
    auto level = [&](const TemplateRef& scenery) {
        engine.LoadSceneFromJson(Json::parse(R"({"objects": []})"), "scenes/Game.json");
        GameObject* copy = Instantiate(scenery);
        engine.Frame(0.02);
        return copy->GetComponent<Probe>()->counter;
    };
    EXPECT_EQ(level(meadow), 5);
    EXPECT_TRUE(meadow->treeResident());
    EXPECT_FALSE(frost->treeResident()) << "read ahead is not a use: no level copied it";
    EXPECT_TRUE(code->treeResident()) << "a tree made in code has no file to come back from";

    EXPECT_EQ(level(frost), 7) << "read again from its file";
    EXPECT_TRUE(frost->treeResident());
    EXPECT_TRUE(meadow->treeResident()) << "the level before copied it";
    EXPECT_EQ(level(frost), 7);
    EXPECT_FALSE(meadow->treeResident()) << "neither this level nor the one before copied it";
    EXPECT_TRUE(frost->treeResident());

    // A file that no longer reads as a template is reported when its tree is needed again.
    write("Meadow.json", R"({"name": )");
    EXPECT_THROW(meadow->tree(), DataError);

    Assets::Clear();
    std::filesystem::remove_all(dir);
    Paths::SetAssetsPath(oldAssets);
}

}  // namespace
}  // namespace sky::test
