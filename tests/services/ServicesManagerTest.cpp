// The services object in a game scene, on the stand-in SDKs: one start-up per run by the surviving
// instance, the rewarded-video contract, interstitials, the analytics events, the social SDK's hide-game
// callback, the app pause, and keys that never reach the log or the events file.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdvertisingSdk.h"
#include "platform/sdk/SdkModule.h"
#include "services/ServicesManager.h"
#include "tests/game/GameSceneFixture.h"
#include "tests/platform/sdk/SdkEventsFile.h"

namespace {

const char* kAppKey = "app-key-7f3c9e";
const char* kAttributionKey = "Q7W2E9R4T6Y1U8I3O5P0A2S4D6F8G1H3";

// A game scene with a services object, whose SDK settings are written before the launch.
struct ServicesGame : GameScene {
    explicit ServicesGame(const sky::Json& sdkSettings = sky::Json::object()) : GameScene(WithServices()) {
        TempDataDir::WriteFile(data() / sky::SdkConfig::kFileName, sdkSettings.dump());
    }
    static GameSceneSetup WithServices() {
        GameSceneSetup setup;
        setup.services = true;
        return setup;
    }
    ServicesManager* services() { return ServicesManager::Instance(); }
    sky::SdkModule& sdk() { return sky::SdkModule::Of(engine()); }
    std::vector<sky::Json> Events() { return ReadSdkEvents(data().path()); }
    std::vector<std::string> Calls(const std::string& sdkName = "") { return SdkCalls(Events(), sdkName); }
    int CountCalls(const std::string& call) {
        auto calls = Calls();
        return int(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<sky::Json> Lines(const std::string& call) {
        std::vector<sky::Json> out;
        for (const sky::Json& l : Events())
            if (l["sdk"].get<std::string>() + "." + l["call"].get<std::string>() == call) out.push_back(l);
        return out;
    }
};

TEST(ServicesStartUp, TheInstanceStartsTheSdksOnceInOrderAndSurvivesReloads) {
    ServicesGame game(sky::Json{{"adAppKey", kAppKey}, {"attributionKey", kAttributionKey}});
    sky::LogCapture log;
    game.Launch();
    game.Frames(2);
    ServicesManager* services = game.services();
    ASSERT_NE(services, nullptr);
    EXPECT_TRUE(services->sdkInitialized);

    std::vector<std::string> startUp;
    for (const std::string& c : game.Calls())
        if (c.rfind("social.", 0) != 0) startUp.push_back(c);
    EXPECT_EQ(startUp, (std::vector<std::string>{"attribution.getInstance", "attribution.connect",
                                                 "analytics.initialize", "ads.subscribe", "ads.subscribe",
                                                 "ads.subscribe", "ads.subscribe", "ads.shouldTrackNetworkState",
                                                 "ads.init", "ads.loadInterstitial", "ads.onInterstitialAdReady"}));
    EXPECT_EQ(game.Calls("social"), (std::vector<std::string>{"social.isInitialized", "social.init", "social.onInit",
                                                              "social.isInitialized", "social.activateApp"}));
    EXPECT_EQ(game.Lines("attribution.connect")[0]["connected"], true);

    // Each reload brings the scene's own services object again: a duplicate, which starts nothing and
    // leaves the instance's subscriptions alone when it goes.
    for (int i = 0; i < 2; ++i) {
        game.gm()->ReloadScene();
        game.Frames(3);
    }
    EXPECT_EQ(game.services(), services);
    EXPECT_EQ(sky::FindObjectsOfType<ServicesManager>().size(), 1u);
    EXPECT_EQ(log.Count("AdManager == Started by SDK Init"), 1);
    EXPECT_EQ(game.CountCalls("ads.init"), 1);
    EXPECT_EQ(game.CountCalls("social.init"), 1);
    EXPECT_EQ(game.CountCalls("social.activateApp"), 1);
    EXPECT_EQ(game.CountCalls("ads.unsubscribe"), 0);
    sky::AdvertisingSdk& ads = game.sdk().advertising();
    EXPECT_EQ(ads.bannerLoaded.subscriberCount() + ads.bannerLoadFailed.subscriberCount() +
                  ads.interstitialReady.subscriberCount() + ads.interstitialLoadFailed.subscriberCount(),
              4u);

    // Disabled (as at shutdown), it withdraws its four subscriptions in start-up order.
    services->SetEnabled(false);
    std::vector<std::string> withdrawn;
    for (const sky::Json& l : game.Lines("ads.unsubscribe"))
        withdrawn.push_back(l["event"]);
    EXPECT_EQ(withdrawn, (std::vector<std::string>{"bannerAdLoaded", "bannerAdLoadFailed", "interstitialAdReady",
                                                   "interstitialAdLoadFailed"}));
    EXPECT_EQ(ads.interstitialReady.subscriberCount(), 0u);
}

TEST(ServicesStartUp, NoKeysSkipConnectAndInitAndNoKeyEverReachesTheLogOrTheEventsFile) {
    {
        ServicesGame game;
        sky::LogCapture log;
        game.Launch();
        game.Frames(2);
        EXPECT_TRUE(log.Contains("no attribution key is set"));
        EXPECT_TRUE(log.Contains("no advertising app key is set"));
        EXPECT_EQ(game.CountCalls("attribution.getInstance") + game.CountCalls("ads.init"), 0);
        EXPECT_EQ(game.CountCalls("ads.loadInterstitial"), 1);  // the stand-in fills without a key
    }
    {
        ServicesGame game(sky::Json{{"adAppKey", kAppKey}, {"attributionKey", kAttributionKey}});
        sky::LogCapture log;
        game.Launch();
        game.Frames(70);  // start-up, the delayed reloads
        game.gm()->StartGameAtCurrentLevel();
        game.gm()->ShowRewardedToSkipLevel();
        game.gm()->ReloadScene();
        game.Frames(3);
        for (const auto& line : log.lines()) {
            EXPECT_EQ(line.text.find(kAppKey), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find(kAttributionKey), std::string::npos) << line.text;
        }
        const std::string events = TempDataDir::ReadFile(game.data() / sky::SdkEventLog::kFileName);
        EXPECT_NE(events.find("attribution"), std::string::npos);
        EXPECT_EQ(events.find(kAppKey), std::string::npos);
        EXPECT_EQ(events.find(kAttributionKey), std::string::npos);
        // Nor does the automation driver read them off the object.
        const auto& get = *sky::AutomationCommands::Find("get");
        EXPECT_THROW(get(game.engine(), {{"component", "ServicesManager"}, {"field", "adAppKey"}}), std::runtime_error);
    }
}

TEST(ServicesStartUp, NotFirstSessionIsStoredAtTheFirstRunAndFoundAtTheNext) {
    ServicesGame game;
    EXPECT_FALSE(sky::Settings::HasKey("NotFirstSession"));
    game.Launch();
    EXPECT_TRUE(game.services()->isFirstSession);
    EXPECT_EQ(sky::Settings::GetInt("NotFirstSession"), 1);
    game.Launch();
    EXPECT_FALSE(game.services()->isFirstSession);
}

TEST(ServicesStartUp, InterstitialThenRewardedReloadOneSecondAfterTheGameStarts) {
    ServicesGame game;
    sky::LogCapture log;
    game.Launch();
    game.Frames(55);                                        // 0.92 s
    EXPECT_EQ(game.CountCalls("ads.loadInterstitial"), 1);  // start-up's own
    game.Frames(10);
    std::vector<std::string> reloads;
    for (const auto& line : log.lines())
        if (line.text.rfind("Reload", 0) == 0) reloads.push_back(line.text);
    EXPECT_EQ(reloads, (std::vector<std::string>{"ReloadInterstitial", "ReloadRewarded"}));
    EXPECT_EQ(game.CountCalls("ads.loadInterstitial"), 2);
}

TEST(SocialSdk, AFailedStartIsLoggedAndTheGameGoesOn) {
    ServicesGame game(sky::Json{{"socialInitSucceeds", false}});
    sky::LogCapture log;
    game.Launch();
    game.Frames(2);
    EXPECT_TRUE(log.Contains("the social SDK failed to initialise"));
    EXPECT_EQ(game.CountCalls("social.activateApp"), 0);
    EXPECT_TRUE(game.services()->sdkInitialized);
}

TEST(SocialSdk, HidingTheGameStopsGameTimeUntilItIsShown) {
    ServicesGame game;
    game.Launch();
    game.Frames(2);
    const auto& hide = *sky::AutomationCommands::Find("onHideGame");
    EXPECT_EQ(hide(game.engine(), {{"isGameShown", false}})["timeScale"], 0.0f);
    const double hiddenAt = sky::Time::timeAsDouble();
    sky::LogCapture log;
    game.Frames(120);
    EXPECT_EQ(sky::Time::timeAsDouble(), hiddenAt);
    EXPECT_FALSE(log.Contains("ReloadInterstitial"));  // the delayed advert step waits too
    hide(game.engine(), {{"isGameShown", true}});
    game.Frames(60);
    EXPECT_GT(sky::Time::timeAsDouble(), hiddenAt + 0.9);
    EXPECT_TRUE(log.Contains("ReloadInterstitial"));
}

TEST(RewardedVideo, AvailableRunsEachRequestsOwnCallbackOnceAtTheEndOfThatFrame) {
    ServicesGame game;
    game.Launch();
    game.Frames(2);
    ServicesManager* services = game.services();
    std::vector<std::string> ran;
    int64_t ranInFrame = -1;
    services->ShowRewardedVideo([&] { ran.push_back("A"), ranInFrame = sky::Time::frameCount(); }, "Shop");
    services->ShowRewardedVideo([&] { ran.push_back("B"); }, "CarUnlock");
    const int64_t requestFrame = sky::Time::frameCount() + 1;  // asked between frames: for the next one
    EXPECT_TRUE(ran.empty());
    game.Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(ranInFrame, requestFrame);
    game.Frames(5);
    EXPECT_EQ(ran.size(), 2u);
    // The show itself carries no placement: the SDK uses its default one.
    for (const sky::Json& l : game.Lines("ads.showRewardedVideo"))
        EXPECT_EQ(l["placement"], "DefaultRewardedVideo");
    EXPECT_FALSE(services->completed);
}

TEST(RewardedVideo, NoVideoLogsOnceAndNeverRunsTheCallbackWhichItStillReplaces) {
    ServicesGame game(sky::Json{{"rewardedVideoAvailable", false}});
    game.Launch();
    game.Frames(2);
    ServicesManager* services = game.services();
    std::vector<std::string> ran;
    sky::LogCapture log;
    services->ShowRewardedVideo([&] { ran.push_back("A"); }, "Default");
    game.Frames(10);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(log.Count("no rewarded video available"), 1);
    EXPECT_EQ(game.CountCalls("ads.showRewardedVideo"), 0);

    game.sdk().config().rewardedVideoAvailable = true;
    services->ShowRewardedVideo([&] { ran.push_back("B"); }, "Default");
    game.Frames(2);
    EXPECT_EQ(ran, std::vector<std::string>{"B"});
}

TEST(RewardedVideo, TheRewardOfAReloadedSceneDoesNothing) {
    ServicesGame game;
    game.Launch();
    game.Frames(2);
    bool ran = false;
    game.services()->ShowRewardedVideo([&] { ran = true; }, "Default");
    game.engine().LoadSceneNow(0);  // the asking scene is gone before the frame ends
    game.Frames(2);
    EXPECT_FALSE(ran);
}

TEST(RewardedVideo, SkippingALevelWinsItWithAVideoAndNotWithout) {
    for (bool available : {true, false}) {
        SCOPED_TRACE(available);
        ServicesGame game(sky::Json{{"rewardedVideoAvailable", available}});
        game.Launch();
        game.Frames(2);
        game.gm()->levelScore = 40;
        game.gm()->ShowRewardedToSkipLevel();
        EXPECT_EQ(game.Stored().currentLevel, 1);  // not before the end of the frame
        game.Frames(1);
        EXPECT_EQ(game.Stored().currentLevel, available ? 2 : 1);
        EXPECT_EQ(game.Stored().coins, available ? 40 : 0);
        EXPECT_EQ(game.mm()->winGemsAmount->text, available ? "+40" : "");
    }
}

TEST(Interstitial, ShownWhenReadyUsedUpByTheShowAndLoggedWhenNot) {
    ServicesGame game(sky::Json{{"interstitialFill", false}, {"interstitialErrorCode", 509}});
    sky::LogCapture log;
    game.Launch();
    game.Frames(2);
    EXPECT_TRUE(log.Contains("InterstitialAdLoadFailedEvent, code: 509, description: No ads to show"));
    game.services()->ShowInterstitial();
    EXPECT_TRUE(log.Contains("no interstitial ready"));
    EXPECT_EQ(game.CountCalls("ads.showInterstitial"), 0);

    game.sdk().config().interstitialFill = true;
    game.services()->ReloadInterstitial();
    game.Frames(1);
    EXPECT_TRUE(log.Contains("got InterstitialAdReadyEvent"));
    game.services()->ShowInterstitial();
    game.services()->ShowInterstitial();
    EXPECT_EQ(game.CountCalls("ads.showInterstitial"), 1);
    EXPECT_EQ(log.Count("no interstitial ready"), 2);
}

TEST(Analytics, ProgressionEventsCarryTheLevelAsTextAtPlayAWinAndAFail) {
    ServicesGame game;
    game.Launch();
    game.Frames(2);
    game.gm()->StartGameAtCurrentLevel();
    game.gm()->FailGameAtCurrentLevel();
    game.gm()->ReloadScene();  // the retry
    game.Frames(2);
    game.gm()->StartGameAtCurrentLevel();
    game.gm()->WinGameAtCurrentLevel();  // the event names the level just won, not the next one
    game.services()->AnalyticsDesignEvent("shop_open", 1.5f);
    std::vector<std::pair<int, std::string>> sent;
    for (const sky::Json& l : game.Lines("analytics.addProgressionEvent"))
        sent.push_back({l["status"].get<int>(), l["level"].get<std::string>()});
    EXPECT_EQ(sent, (std::vector<std::pair<int, std::string>>{{1, "1"}, {3, "1"}, {1, "1"}, {2, "1"}}));
    EXPECT_EQ(game.Stored().currentLevel, 2);
    const sky::Json design = game.Lines("analytics.addDesignEvent").at(0);
    EXPECT_EQ(design["event"], "shop_open");
    EXPECT_FLOAT_EQ(design["value"].get<float>(), 1.5f);
}

TEST(AppPause, TheInstanceAloneTellsTheAdvertisingSdk) {
    ServicesGame game;
    game.Launch();
    game.Frames(2);
    game.gm()->ReloadScene();
    game.Frames(1);  // the new scene's duplicate is awake and not yet gone
    game.engine().SetApplicationPaused(true);
    game.engine().SetApplicationPaused(false);
    std::vector<bool> told;
    for (const sky::Json& l : game.Lines("ads.onApplicationPause"))
        told.push_back(l["paused"]);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

}  // namespace
