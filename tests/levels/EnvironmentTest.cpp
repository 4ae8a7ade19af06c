// Environment themes: what applying a theme changes (scenery, fog, sky, the shared road materials), what
// clearing removes, the refusals at load, and the theme progress bar after a win.
#include <gtest/gtest.h>

#include <memory>

#include "levels/EnvProgHelper.h"
#include "levels/EnvironmentManager.h"
#include "levels/LevelManager.h"
#include "platform/core/AutomationCommands.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "tests/game/GameSceneFixture.h"

namespace {

using sky::Json;

// The environment manager of the test game scene (two themes of five levels, GameScene::EnvironmentJson)
// beside a level with its environment holder and a few objects that are not scenery.
class EnvScene {
public:
    // `progressWithout`: a field the progress display goes without.
    explicit EnvScene(Json env = GameScene::EnvironmentJson(), bool holder = true, int32_t level = 1,
                      const char* progressWithout = nullptr) {
        sky::ModuleOptions options;
        options.headless = true;
        sky::ModuleRegistry::InstallModules(engine_, options);
        GameScene::PutThemeAssets();
        Json levelChildren = Json::array({Json{{"name", "Prop"}}});
        if (holder)
            levelChildren.push_back(
                {{"name", "Environment"}, {"tag", "CurLevEnv"}, {"children", {{{"name", "Rock"}}}}});
        Json progress = {{"name", "Progress"},
                         {"active", false},
                         {"components",
                          {{{"type", "EnvProgHelper"},
                            {"progSlider", "Progress/Bar"},
                            {"currentThemeIcon", "Progress/Now"},
                            {"nextThemeIcon", "Progress/Next"}}}},
                         {"children",
                          {{{"name", "Bar"}, {"components", {{{"type", "Slider"}}}}},
                           {{"name", "Now"}, {"components", {{{"type", "Image"}}}}},
                           {{"name", "Next"}, {"components", {{{"type", "Image"}}}}}}}};
        if (progressWithout) progress["components"][0].erase(progressWithout);
        Json doc = {
            {"name", "Env"},
            {"objects",
             {{{"name", "Environment"}, {"components", {env}}, {"children", {{{"name", "Keep"}}}}},
              {{"name", "Levels"},
               {"active", false},
               {"components",
                {{{"type", "LevelManager"},
                  {"currentLevel", level},
                  {"levelDataParent", "LevelData"},
                  {"cycleLength", 1}}}}},
              {{"name", "LevelData"}, {"children", {{{"name", "L1"}, {"components", {{{"type", "LevelConfig"}}}}}}}},
              {{"name", "Level"}, {"children", levelChildren}},
              progress}}};
        engine_.LoadSceneFromJson(doc, "scenes/Env.json");
        engine_.RunFrames(1);
    }
    EnvironmentManager* env() { return EnvironmentManager::Instance(); }
    sky::GameObject* Find(const char* path) { return sky::GameObject::Find(path); }
    int Count(const char* name) {
        int n = 0;
        for (sky::Transform* t : sky::FindObjectsOfType<sky::Transform>(true))
            if (t->gameObject()->name == name) ++n;
        return n;
    }
    void Frames(int n) { engine_.RunFrames(n); }
    sky::Engine& engine() { return engine_; }

private:
    sky::Engine engine_;
};

}  // namespace

TEST(EnvironmentThemes, ApplyingAThemeSpawnsItsSceneryInTheLevelAndSetsFogSkyAndRoads) {
    struct Case {
        int32_t level;
        const char* scenery;
        int32_t index;
    };
    for (const Case& c : {Case{1, "SceneryA", 0}, Case{5, "SceneryA", 0}, Case{6, "SceneryB", 1},
                          Case{10, "SceneryB", 1}, Case{11, "SceneryA", 0}}) {
        EnvScene scene;
        scene.env()->Init(c.level);
        scene.Frames(1);
        EnvironmentTheme& theme = scene.env()->themes[size_t(c.index)];
        EXPECT_EQ(scene.env()->themeIndex, c.index) << "level " << c.level;
        EXPECT_EQ(scene.env()->currentTheme, &theme);
        ASSERT_TRUE(scene.env()->spawnedThemePrefab);
        EXPECT_EQ(scene.env()->spawnedThemePrefab->name, std::string(c.scenery) + "(Clone)");
        EXPECT_EQ(scene.env()->spawnedThemePrefab->transform()->parent(), scene.Find("Level/Environment")->transform());
        const sky::RenderSettings& look = sky::RenderSettings::Current();
        EXPECT_EQ(look.skybox, theme.skyBoxMaterial);
        EXPECT_EQ(look.fogColor, theme.fogColor);
        EXPECT_EQ(look.fogStartDistance, theme.fogStartDistance);
        EXPECT_EQ(look.fogEndDistance, theme.fogEndDistance);
        // The shared road materials are the ones every road renderer names.
        EXPECT_EQ(scene.env()->roadUpperMaterial, sky::Assets::Load<sky::Material>("materials/test-road.json"));
        EXPECT_EQ(scene.env()->roadUpperMaterial->mainTexture, theme.roadTexture);
        EXPECT_EQ(scene.env()->roadSideMaterial->GetColor("_Color"), theme.roadSideColor);
    }
}

TEST(EnvironmentThemes, ReapplyingReplacesTheSpawnedSceneryAndNothingElse) {
    EnvScene scene;
    scene.env()->Init(1);
    scene.Frames(1);
    scene.env()->SetTheme(1);
    scene.Frames(1);
    scene.env()->SetTheme(-1);  // the current index again
    scene.Frames(1);
    scene.env()->SetRandomTheme();
    scene.Frames(1);
    EXPECT_EQ(scene.Count("SceneryA(Clone)") + scene.Count("SceneryB(Clone)"), 1);
    for (const char* kept : {"Environment/Keep", "Level/Prop", "Level/Environment/Rock"})
        EXPECT_NE(scene.Find(kept), nullptr) << kept;
}

TEST(EnvironmentThemes, AnIndexOutsideTheThemesIsLoggedAndChangesNothing) {
    EnvScene scene;
    scene.env()->Init(6);
    scene.Frames(1);
    sky::GameObject* spawned = scene.env()->spawnedThemePrefab.get();
    sky::LogCapture log;
    scene.env()->SetTheme(2);
    scene.env()->ApplyTheme(-3);
    scene.Frames(1);
    EXPECT_EQ(scene.env()->themeIndex, 1);
    EXPECT_EQ(scene.env()->spawnedThemePrefab.get(), spawned);
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(EnvironmentThemes, WithoutAnActiveHolderTheThemesOwnContainerTakesTheScenery) {
    Json env = GameScene::EnvironmentJson();
    env["themes"][0]["themeContainer"] = "Environment";
    EnvScene scene(env, false);
    scene.env()->Init(1);
    ASSERT_TRUE(scene.env()->spawnedThemePrefab);
    EXPECT_EQ(scene.env()->spawnedThemePrefab->transform()->parent(), scene.Find("Environment")->transform());
}

// A test panel or the automation driver reaches the manager's steps by name; Init reads the level manager's
// counter, and a change to the theme in force shows at its next application.
TEST(EnvironmentThemes, TheDriverChoosesAppliesAndClearsThemesByName) {
    EnvScene scene(GameScene::EnvironmentJson(), true, 6);
    const auto& call = *sky::AutomationCommands::Find("call");
    const auto& get = *sky::AutomationCommands::Find("get");
    const auto& set = *sky::AutomationCommands::Find("set");
    auto envCall = [&](const char* method, Json args = Json::array()) {
        return call(scene.engine(), {{"component", "EnvironmentManager"}, {"method", method}, {"args", args}});
    };
    auto envGet = [&](const char* field) {
        return get(scene.engine(), {{"component", "EnvironmentManager"}, {"field", field}})["value"];
    };
    envCall("Init");
    EXPECT_EQ(envGet("themeIndex"), 1);
    EXPECT_EQ(envGet("currentTheme")["themeName"], "ThemeB");
    EXPECT_EQ(envGet("spawnedThemePrefab"), "/Level/Environment/SceneryB(Clone)");
    envCall("ApplyTheme", {0});
    scene.Frames(1);
    EXPECT_EQ(envGet("currentTheme")["themeName"], "ThemeA");
    EXPECT_EQ(scene.Count("SceneryA(Clone)") + scene.Count("SceneryB(Clone)"), 1);
    Json theme = envGet("currentTheme");
    theme["fogEndDistance"] = 321;
    set(scene.engine(), {{"component", "EnvironmentManager"}, {"field", "currentTheme"}, {"value", theme}});
    envCall("SetTheme", {-1});
    EXPECT_EQ(sky::RenderSettings::Current().fogEndDistance, 321);
    envCall("ClearEnvironment");
    scene.Frames(1);
    EXPECT_TRUE(envGet("spawnedThemePrefab").is_null());
    EXPECT_EQ(scene.Count("SceneryA(Clone)") + scene.Count("SceneryB(Clone)"), 0);
    envCall("CalculateThemeIndex");
    EXPECT_EQ(envGet("themeIndex"), 1);
}

TEST(EnvironmentThemes, AThemeListTheGameCannotPlayIsRefusedAtLoad) {
    struct Case {
        const char* what;
        void (*damage)(Json&);
    };
    const Case cases[] = {
        {"themes", [](Json& e) { e["themes"] = Json::array(); }},
        {"themeCycleLenght", [](Json& e) { e["themeCycleLenght"] = 0; }},
        {"themes[1].skyBoxMaterial", [](Json& e) { e["themes"][1].erase("skyBoxMaterial"); }},
        {"themes[0].environmentPrefab", [](Json& e) { e["themes"][0].erase("environmentPrefab"); }},
        {"themes[0].roadTexture", [](Json& e) { e["themes"][0].erase("roadTexture"); }},
        {"roadSideMaterial", [](Json& e) { e.erase("roadSideMaterial"); }},
    };
    for (const Case& c : cases) {
        Json env = GameScene::EnvironmentJson();
        c.damage(env);
        try {
            EnvScene scene(env);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const sky::DataError& e) { EXPECT_EQ(e.field, c.what); }
    }
}

// The display waits on the win view, inactive until a win; a missing part is still reported when the scene loads.
TEST(ThemeProgress, ADisplayWithoutItsBarOrIconsIsRefusedAtLoadThoughItsViewIsHidden) {
    for (const char* missing : {"progSlider", "currentThemeIcon", "nextThemeIcon"}) {
        try {
            EnvScene scene(GameScene::EnvironmentJson(), true, 1, missing);
            ADD_FAILURE() << missing << " was accepted";
        } catch (const sky::DataError& e) { EXPECT_EQ(e.field, missing); }
    }
}

TEST(ThemeProgress, TheBarFillsToTheLevelJustWonAndStopsThere) {
    struct Case {
        int32_t counter;  // after the win: the next level's number
        float from, to;
    };
    // Won level 1 (bar 0 to 1), level 4, level 5 (the theme's last: 4 to 5, the maximum), level 6 (next theme).
    for (const Case& c : {Case{2, 0, 1}, Case{5, 3, 4}, Case{6, 4, 5}, Case{7, 0, 1}}) {
        EnvScene scene(GameScene::EnvironmentJson(), true, c.counter);
        scene.env()->Init(c.counter);
        for (EnvironmentTheme& theme : scene.env()->themes)
            theme.themeIcon = sky::Sprite::Create(std::make_shared<sky::Texture>());
        auto helpers = sky::FindObjectsOfType<EnvProgHelper>(true);
        ASSERT_EQ(helpers.size(), 1u);
        sky::GameObject* display = helpers[0]->gameObject();
        display->SetActive(true);
        scene.Frames(1);
        auto* bar = display->transform()->GetChild(0)->gameObject()->GetComponent<sky::Slider>();
        EXPECT_FLOAT_EQ(bar->maxValue, 5);
        EXPECT_NEAR(bar->value(), c.from, 0.05f) << "counter " << c.counter;
        scene.Frames(240);  // 4 s of real time: 50 steps need 1 s
        EXPECT_EQ(bar->value(), c.to) << "counter " << c.counter;
        auto* helper = display->GetComponent<EnvProgHelper>();
        EXPECT_EQ(helper->currentThemeIcon->sprite, scene.env()->currentTheme->themeIcon);
        // After the last theme the first comes next.
        const size_t next = size_t(scene.env()->themeIndex + 1) % scene.env()->themes.size();
        EXPECT_EQ(helper->nextThemeIcon->sprite, scene.env()->themes[next].themeIcon) << "counter " << c.counter;
    }
    EXPECT_EQ(EnvProgHelper::ProgressTarget(1, 5), 5);  // before any win: a full bar
    EXPECT_EQ(EnvProgHelper::ProgressTarget(11, 5), 5);
    EXPECT_EQ(EnvProgHelper::ProgressTarget(12, 5), 1);
}
