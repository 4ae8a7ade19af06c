#pragma once
// A small game scene written to a scratch assets directory: the managers, a UI with the views and labels
// the game flow writes, and a few level objects under one parent. Launch() starts the app afresh (a new
// engine, as after a restart) over the same data directory, so profiles and settings carry over.
#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "persistence/ProfileManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/SceneCache.h"
#include "platform/core/Template.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"
#include "tests/persistence/TempDataDir.h"
#include "ui/MenuManager.h"

struct GameSceneSetup {
    int levels = 5;  // level objects under the level parent
    int cycleLength = 3;
    std::vector<std::vector<int32_t>> cycles = {{2, 4, 1}, {5, 3, 2}};  // authored cycles, in order
    bool services = false;                                              // a services object in the scene
    float generalCooldown = 60;
    float firstSessionCooldown = 120;
    int cars = 0;  // package cars placed in level 2 (the first played)
};

class GameScene {
public:
    explicit GameScene(const GameSceneSetup& setup = {}) {
        assets_ = data_ / "assets";
        // Saved before the redirect so that the destructor can put it back.
        previousAssets_ = sky::Paths::AssetsPath();
        sky::Paths::SetAssetsPath(assets_);
        sky::SceneCache::Clear();
        // A fixed seed makes random choices repeat from run to run.
        sky::Random::InitState(12345);
        Write(setup);
    }
    ~GameScene() {
        // The engine goes first, while the redirected asset path and the scratch directory still
        // exist.
        engine_.reset();
        sky::SceneCache::Clear();
        sky::Paths::SetAssetsPath(previousAssets_);
    }

    // Rewrites the scene file (takes effect at the next load).
    void Write(const GameSceneSetup& setup) {
        TempDataDir::WriteFile(assets_ + "/scenes/Game.json", SceneJson(setup).dump(1));
        sky::SceneCache::Clear();
    }
    // Writes text as it stands, for other scenes or deliberately broken ones. Clearing the cache
    // makes the next load read the new file instead of an earlier parse.
    void WriteRaw(const std::string& relative, const std::string& text) {
        TempDataDir::WriteFile(assets_ + "/" + relative, text);
        sky::SceneCache::Clear();
    }

    // A new app run: a fresh engine loading build scene `first` at once (creation steps only).
    void Launch(std::vector<std::string> scenes = {"scenes/Game.json"}, int first = 0) {
        engine_.reset();
        engine_ = std::make_unique<sky::Engine>();
        sky::ModuleOptions options;  // the modules the headless program runs with
        options.headless = true;
        sky::ModuleRegistry::InstallModules(*engine_, options);
        sky::Assets::Put("sounds/test-beep.wav",
                         std::make_shared<sky::AudioClip>(1, 8000, std::vector<int16_t>(800, 1000)));
        PutThemeAssets();
        engine_->SetBuildScenes(std::move(scenes));
        engine_->LoadSceneNow(first);
    }
    void Frames(int n = 1) { engine_->RunFrames(n); }

    sky::Engine& engine() { return *engine_; }
    // Looked up on every call because a reload replaces the manager, so a pointer kept across
    // NextLevel() goes stale. lm() and mm() dereference the result and therefore need a loaded
    // game scene.
    Olvex::GameManager* gm() { return Olvex::GameManager::Instance(); }
    Olvex::LevelManager* lm() { return gm()->lm.get(); }
    Olvex::MenuManager* mm() { return gm()->mm.get(); }
    const TempDataDir& data() const { return data_; }
    std::string ProfilePath() const { return data_ / "DataCache/999_playerGameProfile.json"; }

    // The profile as the file holds it now.
    PlayerGameProfile Stored() const {
        // Reads the file afresh on each call, so unsaved changes to activeProfile do not show.
        // Parsing throws on malformed JSON, so call it only once a valid profile has been written.
        PlayerGameProfile p;
        from_json(sky::Json::parse(TempDataDir::ReadFile(ProfilePath())), p);
        return p;
    }
    // The 1-based number of the level object in play.
    int PlayedLevel() {
        // Compares each entry with the level manager's current level. For Level2, at index 1, the
        // result is 2; if no entry matches, it is 0.
        auto& levels = lm()->levels;
        for (size_t i = 0; i < levels.size(); ++i)
            if (levels[i] == lm()->current) return int(i) + 1;
        return 0;
    }

    static sky::Json SceneJson(const GameSceneSetup& setup) {
        using sky::Json;
        Json cycles = Json::array();
        for (size_t c = 0; c < setup.cycles.size(); ++c)
            cycles.push_back({{"cycleName", "Cycle" + std::to_string(c)},
                              {"cycleIndex", int(c)},
                              {"levelNumbers", setup.cycles[c]}});
        Json levels = Json::array();
        for (int i = 1; i <= setup.levels; ++i)
            levels.push_back({{"name", "Level" + std::to_string(i)},
                              {"active", false},
                              {"components", {{{"type", "LevelConfig"}, {"targetScore", 100 * i}}}}});
        for (int c = 0; c < setup.cars && setup.levels >= 2; ++c)
            levels[1]["children"].push_back(
                {{"name", "Car" + std::to_string(c)},
                 {"position", {3.0 * c, 1, 0}},
                 {"components",
                  {{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}, {{"type", "Vexa_CarController"}}}}});
        auto text = [](const char* name) { return Json{{"name", name}, {"components", {{{"type", "Text"}}}}}; };
        auto view = [](const char* name) { return Json{{"name", name}}; };
        Json ui = {{"name", "UI"},
                   {"children",
                    {view("Main"),
                     view("Game"),
                     view("Win"),
                     view("Fail"),
                     view("Persistent"),
                     view("Settings"),
                     view("Loading"),
                     view("TurboGroup"),
                     view("Tutorial"),
                     text("LevelProgCurrent"),
                     text("LevelProgNext"),
                     text("Level"),
                     text("Position"),
                     text("Best"),
                     text("Score"),
                     Json{{"name", "Progress"}, {"components", {{{"type", "Slider"}}}}},
                     text("Timer"),
                     text("Feedback"),
                     Json{{"name", "Currency"}, {"children", {text("Label")}}},
                     text("WinGems"),
                     text("FailScore"),
                     text("Kills"),
                     Json{{"name", "WinRv"}, {"components", {{{"type", "Image"}}, {{"type", "Button"}}}}},
                     Json{{"name", "GemBurst"},
                          {"components",
                           {{{"type", "ParticleSystem"},
                             {"playOnAwake", false},
                             {"looping", false},
                             {"duration", 1},
                             {"rateOverTime", 0},
                             {"bursts", {{{"time", 0}, {"count", 12}}}}}}}},
                     Json{{"name", "Wheel"}, {"components", {{{"type", "Image"}}}}}}}};
        Json menu = {{"type", "MenuManager"},
                     {"mainView", "UI/Main"},
                     {"gameView", "UI/Game"},
                     {"winView", "UI/Win"},
                     {"failView", "UI/Fail"},
                     {"persistentView", "UI/Persistent"},
                     {"settingsView", "UI/Settings"},
                     {"loadingScreen", "UI/Loading"},
                     {"currentLevelProgLabel", "UI/LevelProgCurrent"},
                     {"nextLevelProgLabel", "UI/LevelProgNext"},
                     {"currentLevelLabel", "UI/Level"},
                     {"racePositionLabel", "UI/Position"},
                     {"bestScoreLabel", "UI/Best"},
                     {"currentScoreLabel", "UI/Score"},
                     {"levelProgressLabel", "UI/Progress"},
                     {"GameStartTimerLabel", "UI/Timer"},
                     {"GameplayFeedbackLabel", "UI/Feedback"},
                     {"CurrencyLabel", "UI/Currency/Label"},
                     {"winGemsAmount", "UI/WinGems"},
                     {"turboUIGroup", "UI/TurboGroup"},
                     {"tutorial", "UI/Tutorial"},
                     {"SwerveSteerWheel", "UI/Wheel"},
                     {"failScoreLabel", "UI/FailScore"},
                     {"enemyKillCountLabel", "UI/Kills"},
                     {"winRv", "UI/WinRv"},
                     {"gemAnim", "UI/GemBurst"}};
        Json managers = Json::array({
            {{"name", "Game"},
             {"components",
              {{{"type", "GameManager"},
                {"general_ShowNewAdCooldown", setup.generalCooldown},
                {"firstSession_ShowNewAdCooldown", setup.firstSessionCooldown}}}}},
            {{"name", "Levels"},
             {"components",
              {{{"type", "LevelManager"},
                {"levelDataParent", "LevelData"},
                {"cycleLength", setup.cycleLength},
                {"levelCycleData", cycles}}}}},
            {{"name", "Menu"}, {"components", {menu}}},
            {{"name", "Shop"}, {"components", {{{"type", "ShopManager"}}}}},
            {{"name", "Audio"}, {"components", {{{"type", "AudioManager"}}, {{"type", "AudioSource"}}}}},
            {{"name", "Sounds"}, {"components", {{{"type", "SoundBank"}, {"semaphore", "sounds/test-beep.wav"}}}}},
            {{"name", "Environment"}, {"components", {EnvironmentJson()}}},
        });
        Json objects = Json::array();
        if (setup.services) objects.push_back({{"name", "Services"}, {"components", {{{"type", "ServicesManager"}}}}});
        objects.push_back({{"name", "Managers"}, {"children", managers}});
        objects.push_back(ui);
        objects.push_back({{"name", "LevelData"}, {"children", levels}});
        return {{"name", "Game"}, {"objects", objects}};
    }

    // Two themes of 5 levels: scenery "SceneryA" / "SceneryB", sky and road texture of their own.
    static sky::Json EnvironmentJson() {
        using sky::Json;
        Json themes = Json::array();
        for (const char* k : {"A", "B"})
            themes.push_back({{"themeName", std::string("Theme") + k},
                              {"environmentPrefab", std::string("templates/test-scenery") + k + ".json"},
                              {"roadTexture", std::string("textures/test-road") + k + ".png"},
                              {"roadSideColor", {k[0] == 'A' ? 1.0 : 0.0, 0.5, 0.25, 1}},
                              {"skyBoxMaterial", std::string("materials/test-sky") + k + ".json"},
                              {"fogColor", {0.5, 0.5, k[0] == 'A' ? 0.5 : 0.9, 1}},
                              {"fogStartDistance", k[0] == 'A' ? 10 : 20},
                              {"fogEndDistance", k[0] == 'A' ? 100 : 200}});
        return {{"type", "EnvironmentManager"},
                {"themes", themes},
                {"roadUpperMaterial", "materials/test-road.json"},
                {"roadSideMaterial", "materials/test-side.json"}};
    }
    static void PutThemeAssets() {
        for (const char* k : {"A", "B"}) {
            sky::Assets::Put(std::string("templates/test-scenery") + k + ".json",
                             sky::Template::FromJson({{"name", std::string("Scenery") + k}}, "test-scenery"));
            sky::Assets::Put(std::string("textures/test-road") + k + ".png", std::make_shared<sky::Texture>());
            sky::Assets::Put(std::string("materials/test-sky") + k + ".json",
                             std::make_shared<sky::Material>(sky::ShaderKind::Sky));
        }
        sky::Assets::Put("materials/test-road.json", std::make_shared<sky::Material>());
        sky::Assets::Put("materials/test-side.json", std::make_shared<sky::Material>());
    }

private:
    // Declared first, so the scratch directory is destroyed last, after the engine.
    TempDataDir data_;
    std::string assets_;
    std::string previousAssets_;
    std::unique_ptr<sky::Engine> engine_;
};
