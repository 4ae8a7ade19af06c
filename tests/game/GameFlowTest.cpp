// One pass through the game scene: creation and start-up with and without a stored profile and a services
// object, the advert rules, the countdown, the next level and the reload.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/AutomationCommands.h"
#include "platform/core/DataError.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Project.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/SdkModule.h"
#include "platform/ui/Button.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"
#include "services/ServicesManager.h"
#include "tests/game/GameSceneFixture.h"
#include "ui/AudioManager.h"
#include "ui/MenuManager.h"

using Olvex::GameManager;

namespace {
GameSceneSetup WithServices(bool on) {
    GameSceneSetup setup;
    setup.services = on;
    return setup;
}
}  // namespace

TEST(GameStartUp, FirstLaunchCreatesAndSavesTheProfileBeforeTheLevelIsPrepared) {
    GameScene game;
    sky::LogCapture log;
    game.Launch();  // creation steps only

    EXPECT_TRUE(log.Contains("PlayerGameProfile not found, creating one..."));
    PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.currentLevel, 1);
    EXPECT_EQ(stored.currentLevelsCycleData.cycleName, "Cycle0");
    EXPECT_EQ(stored.currentLevelsCycleData.levelNumbers, (std::vector<int32_t>{2, 4, 1}));
    EXPECT_EQ(game.gm()->activeProfile, stored);
    // Find passes over inactive objects, so null here means not yet activated rather than absent
    // from the scene.
    sky::GameObject* level2 = sky::GameObject::Find("LevelData/Level2");
    EXPECT_EQ(level2, nullptr);  // still inactive: the level is prepared at start-up

    game.Frames(1);
    // Stored level 1 selects the first entry of Cycle0, {2, 4, 1}, so the object in play is
    // Level2. The stored level number and the number of the level object are different things
    // throughout these tests.
    EXPECT_EQ(game.PlayedLevel(), 2);
    ASSERT_NE(sky::GameObject::Find("LevelData/Level2"), nullptr);
    EXPECT_EQ(game.mm()->bestScoreLabel->text, "BEST: 0");
    EXPECT_EQ(game.mm()->CurrencyLabel->text, "0");
    EXPECT_FALSE(game.gm()->inGame);
}

TEST(GameStartUp, FirstSessionAndCooldownWithAndWithoutServices) {
    struct Case {
        bool services;
        bool firstSession;
        float cooldown;
    };
    // Without services the first launch finds no NotFirstSession key and uses the 120 cooldown.
    // With services the key is already stored when the game manager looks, so even the first
    // launch counts as a later session and gets 60. The second launch finds the key in both cases.
    for (const Case& c : {Case{false, true, 120}, Case{true, false, 60}}) {
        SCOPED_TRACE(c.services ? "with services" : "without services");
        GameScene game(WithServices(c.services));
        game.Launch();
        game.Frames(1);
        EXPECT_EQ(game.gm()->isFirstSession, c.firstSession);
        EXPECT_EQ(game.gm()->adCooldown, c.cooldown);
        EXPECT_EQ(sky::Settings::GetInt("NotFirstSession"), 1);

        sky::LogCapture log;
        game.Launch();  // second launch
        game.Frames(1);
        EXPECT_TRUE(log.Contains("PlayerGameProfile found, loading values..."));
        EXPECT_FALSE(game.gm()->isFirstSession);
        EXPECT_EQ(game.gm()->adCooldown, 60);
    }
}

TEST(GameStartUp, StoredBestScoreAndCoinsReachTheGameAndTheMenu) {
    GameScene game;
    game.Launch();
    PlayerGameProfile p = game.Stored();
    p.bestScore = 450;
    p.coins = 75;
    ProfileManager::Save(p);
    game.Launch();
    game.Frames(1);
    EXPECT_EQ(game.gm()->bestScore, 450);
    EXPECT_EQ(game.mm()->bestScoreLabel->text, "BEST: 450");
    EXPECT_EQ(game.mm()->CurrencyLabel->text, "75");
}

TEST(GameStartUp, EmptyProfileFileIsReplacedByANewProfile) {
    GameScene game;
    // An empty file is treated like a missing one, so the log line is the one for a first launch.
    TempDataDir::WriteFile(game.ProfilePath(), "");
    sky::LogCapture log;
    game.Launch();
    EXPECT_TRUE(log.Contains("PlayerGameProfile not found, creating one..."));
    EXPECT_EQ(game.Stored().currentLevel, 1);
}

TEST(GameStartUp, DamagedProfileIsKeptAsideAndANewOneStarts) {
    GameScene game;
    // The JSON stops before the value, so parsing fails although the file is not empty.
    TempDataDir::WriteFile(game.ProfilePath(), "{\"currentLevel\":");
    game.Launch();
    EXPECT_EQ(game.Stored().currentLevel, 1);
    // Exactly one renamed file is expected: the damaged data is preserved, and the single launch
    // sets it aside once.
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(game.data() / "DataCache"))
        aside += e.path().filename().string().find(".corrupt-") != std::string::npos;
    EXPECT_EQ(aside, 1);
}

TEST(GameStartUp, AdvertReloadsOneSecondAfterStartUpWhenServicesExist) {
    for (bool services : {false, true}) {
        SCOPED_TRACE(services);
        GameScene game(WithServices(services));
        // Capture starts before Launch so that a reload issued too early, during creation, would
        // also be caught.
        sky::LogCapture log;
        game.Launch();
        game.Frames(55);  // 0.92 s
        EXPECT_FALSE(log.Contains("ReloadInterstitial"));
        // 65 frames in all, about 1.08 s, which is just past the one-second mark.
        game.Frames(10);
        EXPECT_EQ(log.Count("ReloadInterstitial"), services ? 1 : 0);
        EXPECT_EQ(log.Count("ReloadRewarded"), services ? 1 : 0);
    }
}

TEST(Adverts, CooldownRuleNeedsLevelFiveAndAdCooldownTimesTheAdCycle) {
    struct Case {
        int level;
        int adCycle;
        double time;
        bool advances;
    };
    const Case cases[] = {
        {1, 1, 1e6, false},   {4, 1, 1e6, false},  // levels 1 to 4: never, whatever the time
        {5, 3, 179.9, false}, {5, 3, 180.0, true}, {9, 1, 60.0, true}, {9, 2, 119.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " cycle " << c.adCycle << " t " << c.time);
        GameScene game;
        game.Launch();
        game.Frames(1);
        GameManager* gm = game.gm();
        gm->adCooldown = 60;
        gm->lm->currentLevel = c.level;
        gm->activeProfile.currentAdCycle = c.adCycle;
        game.engine().time().time = c.time;
        const PlayerGameProfile before = game.Stored();
        gm->ShowInterstitialAtWinOrFail();
        EXPECT_EQ(gm->activeProfile.currentAdCycle, c.adCycle + (c.advances ? 1 : 0));
        EXPECT_EQ(game.Stored().currentAdCycle, c.advances ? c.adCycle + 1 : before.currentAdCycle);
    }
}

TEST(Adverts, SkippingALevelWithoutAVideoDoesNothing) {
    for (bool services : {false, true}) {
        SCOPED_TRACE(services);
        GameScene game(WithServices(services));
        game.Launch();
        sky::SdkModule::Of(game.engine()).config().rewardedVideoAvailable = false;
        game.Frames(1);
        sky::LogCapture log;
        game.gm()->ShowRewardedToSkipLevel();
        game.Frames(2);
        EXPECT_EQ(game.Stored().currentLevel, 1);
        EXPECT_EQ(game.Stored().coins, 0);
        EXPECT_EQ(log.Contains("no rewarded video available"), services);
    }
}

TEST(Countdown, LabelsBeepsAndReleaseRunInRealTimeEvenAtTimeScaleZero) {
    struct Case {
        float scale;
        double frame;  // real seconds per frame; 45 per second puts the written moments between frames
    };
    for (const Case& c : {Case{1, 1.0 / 60}, Case{0, 1.0 / 60}, Case{1, 1.0 / 45}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.scale << ", frame " << c.frame);
        GameScene game;
        game.Launch();
        game.Frames(1);
        auto& audio = static_cast<sky::NullAudioBackend&>(sky::AudioModule::Of(game.engine()).backend());
        audio.ClearPlays();
        sky::Time::SetTimeScale(c.scale);
        GameManager* gm = game.gm();
        gm->StartGameAtCurrentLevel();
        EXPECT_TRUE(game.mm()->gameView->activeSelf());
        EXPECT_FALSE(game.mm()->mainView->activeSelf());

        // Sample the label every frame; note when each text first shows and when the race begins.
        const double start = game.engine().time().unscaledTime;
        std::vector<std::pair<std::string, double>> shown;
        double released = -1;
        for (int frame = 0; frame < 300 && released < 0; ++frame) {
            game.engine().Frame(c.frame);
            const double t = game.engine().time().unscaledTime - start;
            const std::string& text = game.mm()->GameStartTimerLabel->text;
            if (shown.empty() || shown.back().first != text) shown.emplace_back(text, t);
            if (gm->inGame) released = t;
        }
        sky::Time::SetTimeScale(1);
        ASSERT_EQ(shown.size(), 5u);  // the authored text, then the four steps
        const char* texts[] = {"3..", "2..", "1..", "GO!"};
        const double due[] = {0.1, 1.2, 2.3, 3.4};
        // Each shows in the first frame at or after its written moment: less than one frame late.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(shown[size_t(i) + 1].first, texts[i]);
            EXPECT_GE(shown[size_t(i) + 1].second, due[i] - 1e-6);
            EXPECT_LT(shown[size_t(i) + 1].second, due[i] + c.frame - 1e-6);
        }
        EXPECT_GE(released, 3.62 - 1e-6);
        EXPECT_LT(released, 3.62 + c.frame - 1e-6);
        EXPECT_FALSE(sky::GameObject::Find("UI/Timer"));  // hidden at the release
        ASSERT_EQ(audio.plays().size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(audio.plays()[i].clip, "sounds/test-beep.wav");
            EXPECT_FLOAT_EQ(audio.plays()[i].volume, 0.5f);
            EXPECT_FLOAT_EQ(audio.plays()[i].pitch, i < 3 ? 1.0f : 1.5f);
        }
        EXPECT_EQ(game.mm()->currentLevelLabel->text, "Level 1");
        EXPECT_EQ(game.mm()->currentLevelProgLabel->text, "1");
        EXPECT_EQ(game.mm()->nextLevelProgLabel->text, "2");
        EXPECT_EQ(game.mm()->levelProgressLabel->maxValue, 200);  // level 2's target
    }
}

TEST(LevelChange, NextLevelAdvancesTheStoredLevelOncePerCallAcrossReloads) {
    GameScene game;
    game.Launch();
    game.Frames(1);
    for (int call = 1; call <= 4; ++call) {
        GameManager* before = game.gm();
        sky::Ref<GameManager> old(before);
        Olvex::MenuManager* mm = game.mm();
        sky::GameObject* const views[] = {mm->mainView.get(), mm->gameView.get(), mm->winView.get(), mm->failView.get(),
                                          mm->settingsView.get()};
        for (sky::GameObject* view : views)
            view->SetActive(true);
        before->NextLevel();
        EXPECT_TRUE(mm->loadingScreen->activeSelf());
        for (sky::GameObject* view : views)
            EXPECT_FALSE(view->activeSelf()) << view->name;  // the loading screen stands alone
        EXPECT_EQ(game.Stored().currentLevel, 1 + call);     // saved before the reload
        game.Frames(2);
        EXPECT_FALSE(old);              // the previous scene's manager is gone...
        ASSERT_NE(game.gm(), nullptr);  // ...and Instance finds the new one
        EXPECT_EQ(game.gm()->lm->currentLevel, 1 + call);
        EXPECT_EQ(game.Stored().currentLevel, 1 + call);
    }
    EXPECT_EQ(game.engine().sceneLoadCount(), 5);
}

// The automation driver's "set" may not empty a reference the game uses unchecked, and a refused reference
// leaves the field as it was; the next level change then runs as usual.
TEST(LevelChange, RequiredManagerReferencesRefuseNullAndKeepTheirValue) {
    GameScene game;
    game.Launch();
    game.Frames(1);
    const sky::AutomationCommands::Handler* set = sky::AutomationCommands::Find("set");
    ASSERT_NE(set, nullptr);
    const sky::Json refused[] = {nullptr, "UI/Main", "No/Such/Object", sky::Json{{"handle", {"x", 1}}}};
    for (const char* field : {"mm", "lm", "am", "sm"})
        for (const sky::Json& value : refused) {
            SCOPED_TRACE(std::string(field) + " = " + value.dump());
            const sky::Json cmd = {{"cmd", "set"}, {"component", "GameManager"}, {"field", field}, {"value", value}};
            EXPECT_THROW((*set)(game.engine(), cmd), std::exception);
        }
    EXPECT_THROW(
        (*set)(game.engine(), {{"component", "MenuManager"}, {"field", "GameStartTimerLabel"}, {"value", nullptr}}),
        std::exception);
    ASSERT_NE(game.gm()->mm.get(), nullptr);
    ASSERT_NE(game.gm()->lm.get(), nullptr);
    game.gm()->NextLevel();
    game.Frames(2);
    EXPECT_EQ(game.Stored().currentLevel, 2);
}

TEST(LevelChange, SkippedLevelWinPaysTheScoreAndAdvances) {
    GameScene game;
    game.Launch();
    game.Frames(1);
    GameManager* gm = game.gm();
    // Set by hand instead of being earned in a race. The new profile starts with 0 coins, so the
    // payout makes the balance exactly 150.
    gm->levelScore = 150;
    gm->WinGameAtCurrentLevel();
    PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.coins, 150);
    EXPECT_EQ(stored.currentLevel, 2);
    EXPECT_EQ(game.mm()->winGemsAmount->text, "+150");
    EXPECT_EQ(game.mm()->CurrencyLabel->text, "150");
    EXPECT_TRUE(game.mm()->winView->activeSelf());
    EXPECT_FALSE(gm->inGame);
    // The sum is 150 for the current level plus the same 150 recorded among the won levels.
    EXPECT_EQ(gm->LevelScore(), 300);  // this level's total is also among the won levels now
}

TEST(Preloader, OpensTheGameSceneOneSecondAfterStartUp) {
    GameScene game;
    game.WriteRaw("scenes/Preload.json",
                  R"({"name":"Preload","objects":[{"name":"Preload","components":[{"type":"Preload"}]}]})");
    // The build index follows the list order: Preload is 0 and Game is 1.
    game.Launch({"scenes/Preload.json", "scenes/Game.json"});
    // 58 frames are about 0.97 s and the next four bring it to about 1.03 s, so the two checks
    // bracket the one-second delay.
    game.Frames(58);
    EXPECT_EQ(game.engine().activeScene().buildIndex, 0);
    game.Frames(4);
    EXPECT_EQ(game.engine().activeScene().buildIndex, 1);
    EXPECT_NE(game.gm(), nullptr);
}

TEST(GameStartUp, AMissingManagerIsReportedWhenTheSceneLoads) {
    const std::vector<std::string> managers = {"AudioManager", "LevelManager",       "MenuManager",
                                               "ShopManager",  "EnvironmentManager", "SoundBank"};
    for (const std::string& missing : managers) {
        SCOPED_TRACE(missing);
        GameScene game;
        sky::Json doc = GameScene::SceneJson({});
        for (auto& manager : doc["objects"][0]["children"]) {
            sky::Json kept = sky::Json::array();
            for (const auto& c : manager["components"])
                if (c["type"].get<std::string>() != missing) kept.push_back(c);
            manager["components"] = kept;
        }
        game.WriteRaw("scenes/Game.json", doc.dump());
        try {
            game.Launch();
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
        }
    }
}

// The shipped scenes, as the program runs them.
TEST(ShippedScenes, PreloadOpensTheGameWhoseCountdownReleasesTheRace) {
    TempDataDir dir;
    sky::SceneCache::Clear();
    sky::Project::Load();
    sky::Engine engine;
    sky::ModuleOptions options;
    options.headless = true;
    sky::ModuleRegistry::InstallModules(engine, options);
    engine.SetBuildScenes(sky::Project::scenes());
    engine.LoadSceneNow(0);
    ServicesManager* services = ServicesManager::Instance();
    ASSERT_NE(services, nullptr);
    engine.RunSeconds(1.1);
    ASSERT_EQ(engine.activeScene().buildIndex, 1);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->isFirstSession);  // the services object stored the key first
    EXPECT_TRUE(sky::Files::Exists(dir / "DataCache/999_playerGameProfile.json"));
    EXPECT_EQ(gm->lm->current->gameObject()->name, "Level1");
    // The AI cars wear racers of the shipped list (racers/identities.json), each with its flag; the pool keeps
    // the rest.
    const sky::Json list = sky::Json::parse(*sky::Files::Read(sky::Paths::Asset("racers/identities.json")));
    std::set<std::string> racers;
    for (const sky::Json& r : list["identities"])
        racers.insert(r["name"].get<std::string>());
    ASSERT_GE(racers.size(), 30u);
    std::vector<AIDriver*> field = sky::FindObjectsOfType<AIDriver>();
    ASSERT_FALSE(field.empty());
    for (AIDriver* ai : field) {
        EXPECT_TRUE(racers.count(ai->raceIdentity.name)) << ai->raceIdentity.name;
        EXPECT_TRUE(ai->raceIdentity.flag) << ai->raceIdentity.name;
    }
    EXPECT_EQ(RaceManager::Instance()->aiIdentities.size() + field.size(), racers.size());

    gm->StartGameAtCurrentLevel();
    engine.RunSeconds(3.7);
    EXPECT_TRUE(gm->inGame);

    gm->NextLevel();
    engine.RunFrames(2);
    EXPECT_EQ(ServicesManager::Instance(), services);  // the services object survives the reload
    EXPECT_EQ(GameManager::Instance()->lm->current->gameObject()->name, "Level2");
    sky::SceneCache::Clear();
}

// The shipped game scene: the knock-out label reads "0" from its first frame; the main menu's settings button
// opens the hidden panel and the panel's close brings the menu back; with sound stored off, the panel's switch
// stands off like the main menu's sound button.
TEST(ShippedScenes, TheSettingsPanelOpensAndClosesAndItsSwitchShowsTheStoredSound) {
    TempDataDir dir;
    sky::SceneCache::Clear();
    sky::Project::Load();
    sky::Engine engine;
    sky::ModuleOptions options;
    options.headless = true;
    sky::ModuleRegistry::InstallModules(engine, options);
    engine.SetBuildScenes(sky::Project::scenes());
    sky::Settings::DeleteAll();
    sky::Settings::SetInt("_gameKey_sounds", 1);
    engine.LoadSceneNow(1);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    Olvex::MenuManager* mm = gm->mm.get();
    EXPECT_EQ(mm->enemyKillCountLabel->text, "0");  // as the standings write it at start-up, from the first frame
    engine.RunFrames(2);
    EXPECT_EQ(mm->enemyKillCountLabel->text, "0");
    Olvex::AudioManager* am = gm->am.get();
    ASSERT_NE(am->soundSwitch.get(), nullptr);
    EXPECT_FALSE(am->soundSwitch->isOn);
    EXPECT_EQ(am->soundSwitch->switchHandle->sprite, am->soundSwitch->switchOff);
    EXPECT_EQ(am->home_SoundButtonImage->sprite, am->soundOffSprite);

    sky::GameObject::Find("UI/Main/SettingsButton")->GetComponent<sky::Button>()->Press();
    ASSERT_TRUE(mm->settingsView->activeSelf());
    EXPECT_FALSE(mm->mainView->activeSelf());
    engine.RunFrames(2);
    EXPECT_FALSE(am->soundSwitch->isOn) << "the panel's own start-up keeps the position";
    sky::GameObject::Find("UI/Settings/Card/Close")->GetComponent<sky::Button>()->Press();
    EXPECT_TRUE(mm->mainView->activeSelf());
    EXPECT_FALSE(mm->settingsView->activeSelf());
    sky::SceneCache::Clear();
}

TEST(GameStartUp, AMissingViewOrLabelOrAudioSourceIsReportedWhenTheSceneLoads) {
    struct Case {
        const char* object;
        const char* component;
        const char* field;  // removed from the component; empty: the component goes
    };
    const Case cases[] = {{"Menu", "MenuManager", "GameStartTimerLabel"},
                          {"Menu", "MenuManager", "loadingScreen"},
                          {"Audio", "AudioSource", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + " " + c.field);
        GameScene game;
        sky::Json doc = GameScene::SceneJson({});
        for (auto& manager : doc["objects"][0]["children"]) {
            if (manager["name"] != c.object) continue;
            sky::Json kept = sky::Json::array();
            for (sky::Json comp : manager["components"]) {
                if (comp["type"].get<std::string>() == c.component) {
                    if (!*c.field) continue;
                    comp.erase(c.field);
                }
                kept.push_back(comp);
            }
            manager["components"] = kept;
        }
        game.WriteRaw("scenes/Game.json", doc.dump());
        try {
            game.Launch();
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) { EXPECT_EQ(e.field, *c.field ? c.field : "audioPlayer"); }
    }
}

TEST(Countdown, CarsStayFrozenOnTheGridUntilTheRelease) {
    GameSceneSetup setup;
    setup.cars = 3;
    GameScene game(setup);
    game.Launch();
    game.Frames(1);
    auto bodies = sky::FindObjectsOfType<sky::Rigidbody>();
    ASSERT_EQ(bodies.size(), 3u);
    const sky::Vec3 placed = bodies[0]->transform()->position();
    for (auto* body : bodies)
        EXPECT_TRUE(body->isKinematic);

    game.gm()->StartGameAtCurrentLevel();
    game.engine().RunSeconds(3.5);  // "GO!" shows, the cars are not yet released
    for (auto* body : bodies)
        EXPECT_TRUE(body->isKinematic);
    EXPECT_FLOAT_EQ(bodies[0]->transform()->position().y, placed.y);  // held against gravity
    game.engine().RunSeconds(0.2);
    for (auto* body : bodies)
        EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(game.gm()->inGame);
    game.engine().RunSeconds(0.5);
    EXPECT_LT(bodies[0]->transform()->position().y, placed.y - 0.5f);  // released: nothing holds it up
}
