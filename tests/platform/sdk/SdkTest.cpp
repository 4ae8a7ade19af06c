// The stand-in SDKs: their settings from file, command line and automation; interstitial fill and failure
// answered a frame later; the advert panel in a window and headless; the social SDK's start and hide-game
// callback; and the events file that records all of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputState.h"
#include "platform/sdk/SdkModule.h"
#include "platform/sdk/StandInAdvertising.h"
#include "platform/sdk/StandInSocial.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "tests/persistence/TempDataDir.h"
#include "tests/platform/sdk/SdkEventsFile.h"

namespace sky {
namespace {

const char* kAttributionKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

// An engine with the SDK layer (and the input and UI modules a window's panel needs).
struct SdkFixture {
    TempDataDir data;
    Engine engine;
    SdkModule* sdk = nullptr;

    explicit SdkFixture(bool windowed = false, const SdkConfig& config = {}) {
        engine.SetScreenSize(540, 960);
        engine.AddModule(std::make_unique<InputModule>());
        engine.AddModule(std::make_unique<UiModule>());
        sdk = engine.AddModule(std::make_unique<SdkModule>(engine, config, windowed));
    }
    std::vector<std::string> Calls() { return SdkCalls(ReadSdkEvents(data.path())); }
    Json Command(const Json& cmd) { return (*AutomationCommands::Find(cmd["cmd"]))(engine, cmd); }
};

TEST(SdkConfig, AttributionKeysOfTheWrongFormAreRefused) {
    struct Case {
        std::string key;
        bool accepted;
    };
    const Case cases[] = {{kAttributionKey, true},
                          {"", true},  // no key: nothing to connect
                          {std::string(kAttributionKey).substr(1), false},
                          {std::string(kAttributionKey) + "6", false},
                          {"abcdefghijklmnopqrstuvwxyz012345", false},
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SdkConfig config;
        if (c.accepted) {
            config.Apply({{"attributionKey", c.key}});
            EXPECT_EQ(config.attributionKey, c.key);
        } else {
            try {
                config.Apply({{"attributionKey", c.key}});
                ADD_FAILURE() << "accepted";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).find(c.key), std::string::npos) << "the error shows the key";
            }
            EXPECT_EQ(config.attributionKey, "");
        }
    }
}

TEST(SdkConfig, FileThenCommandLineAndABadSettingChangesNothing) {
    TempDataDir data;
    TempDataDir::WriteFile(data / SdkConfig::kFileName,
                           R"({"rewardedVideoAvailable": false, "advertSeconds": 1.5, "adAppKey": "app-secret-1"})");
    SdkConfig c = SdkConfig::Load(data.path(), {"--other", "--interstitial", "fail", "--interstitial-error",
                                                "520:No fill here", "--rewarded-video", "available"});
    EXPECT_TRUE(c.rewardedVideoAvailable);  // the command line wins over the file
    EXPECT_FALSE(c.interstitialFill);
    EXPECT_EQ(c.interstitialErrorCode, 520);
    EXPECT_EQ(c.interstitialErrorText, "No fill here");
    EXPECT_FLOAT_EQ(c.advertSeconds, 1.5f);
    EXPECT_EQ(c.adAppKey, "app-secret-1");
    EXPECT_EQ(c.Describe().dump().find("app-secret-1"), std::string::npos);
    EXPECT_EQ(c.Describe()["adAppKey"], true);

    const SdkConfig before = c;
    EXPECT_THROW(c.Apply({{"interstitialFill", true}, {"advertSeconds", -1}}), std::runtime_error);
    EXPECT_THROW(c.Apply({{"interstitialFill", true}, {"rewardedVideo", true}}), std::runtime_error);
    EXPECT_EQ(c.interstitialFill, before.interstitialFill);
    EXPECT_THROW(SdkConfig::Load(data.path(), {"--social-init", "maybe"}), std::runtime_error);

    // A broken file is an error that names the file and quotes none of its text.
    for (const std::string& text :
         {std::string(R"({"adAppKey": app-secret-2})"), std::string(R"({"adAppKey": "app-secret-3", "x": 1e999})"),
          std::string(R"({"adAppKey": "app-secret-4", "x": )") + std::string(300, '[')}) {
        TempDataDir::WriteFile(data / SdkConfig::kFileName, text);
        try {
            SdkConfig::Load(data.path(), {});
            ADD_FAILURE() << "loaded " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(SdkConfig::kFileName), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << e.what();
        }
    }
}

TEST(StandInAdvertising, InterstitialLoadsFillANextFrameAndAShowUsesItUp) {
    SdkFixture f;
    AdvertisingSdk& ads = f.sdk->advertising();
    int ready = 0;
    std::vector<AdError> failures;
    ads.interstitialReady.Subscribe([&] { ++ready; });
    ads.interstitialLoadFailed.Subscribe([&](const AdError& e) { failures.push_back(e); });

    ads.LoadInterstitial();
    EXPECT_FALSE(ads.IsInterstitialReady());  // the answer comes later, as a real SDK's does
    f.engine.Frame(1.0 / 60);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.IsInterstitialReady());

    f.sdk->config().Apply({{"interstitialFill", false}, {"interstitialErrorCode", 508}});
    ads.LoadInterstitial();
    f.engine.Frame(1.0 / 60);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].code, 508);
    EXPECT_EQ(failures[0].description, "No ads to show");
    EXPECT_FALSE(ads.IsInterstitialReady());

    const std::vector<Json> lines = ReadSdkEvents(f.data.path());
    auto line = [&](const std::string& call) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Json& l) { return l["call"] == call; });
        return it == lines.end() ? Json() : *it;
    };
    EXPECT_EQ(line("loadInterstitial")["frame"], 0);
    EXPECT_EQ(line("onInterstitialAdReady")["frame"], 1);
    EXPECT_EQ(line("showInterstitial")["placement"], "DefaultInterstitial");
    EXPECT_EQ(line("showInterstitial")["shown"], true);
    EXPECT_EQ(line("onInterstitialAdLoadFailed")["code"], 508);
}

TEST(AdvertPanel, AWindowShowsTheAdvertUntilItsTimeOrATapAndHeadlessClosesAtOnce) {
    {
        SdkConfig config;
        config.advertSeconds = 1;
        SdkFixture f(true, config);
        f.sdk->advertising().ShowRewardedVideo();
        const AdvertPanel& panel = f.sdk->standInAdvertising().panel();
        ASSERT_TRUE(panel.showing());
        std::vector<std::string> texts;
        for (Text* t : panel.root()->GetComponentsInChildren<Text>())
            texts.push_back(t->text);
        EXPECT_EQ(texts, (std::vector<std::string>{"Rewarded video", "DefaultRewardedVideo", "Tap to close"}));
        // An advert on screen refuses the next show; the interstitial stays ready for later.
        f.sdk->advertising().LoadInterstitial();
        f.engine.Frame(1.0 / 60);
        f.sdk->advertising().ShowInterstitial();
        EXPECT_EQ(panel.root()->GetComponentsInChildren<Text>()[0]->text, "Rewarded video");
        EXPECT_TRUE(f.sdk->advertising().IsInterstitialReady());
        f.engine.RunFrames(54);  // 0.92 s
        EXPECT_TRUE(panel.showing());
        f.engine.RunFrames(6);
        EXPECT_FALSE(panel.showing());

        f.sdk->config().rewardedVideoAvailable = false;
        f.sdk->advertising().ShowRewardedVideo();
        EXPECT_FALSE(panel.showing());  // no video, nothing shown

        f.sdk->advertising().ShowInterstitial();
        ASSERT_TRUE(panel.showing());
        EXPECT_EQ(panel.root()->GetComponentsInChildren<Text>()[0]->text, "Advert");
        f.engine.Frame(1.0 / 60);  // laid out
        InputState::Of(f.engine).MouseButton(0, true, {100, 100});
        InputState::Of(f.engine).MouseButton(0, false, {100, 100});
        f.engine.Frame(1.0 / 60);
        EXPECT_FALSE(panel.showing());
        const std::vector<Json> lines = ReadSdkEvents(f.data.path());
        std::vector<std::string> closedBy;
        for (const Json& l : lines)
            if (l["call"] == "onAdvertClosed") closedBy.push_back(l["by"]);
        EXPECT_EQ(closedBy, (std::vector<std::string>{"time", "tap"}));
    }
    {
        SdkFixture f(false);
        f.sdk->advertising().ShowRewardedVideo();
        EXPECT_FALSE(f.sdk->standInAdvertising().panel().showing());
        EXPECT_EQ(ReadSdkEvents(f.data.path()).back()["by"], "headless");
    }
}

TEST(StandInSocial, StartAnswersNextFrameAndOnlyAStartedSdkHidesTheGame) {
    for (bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds);
        SdkConfig config;
        config.socialInitSucceeds = succeeds;
        SdkFixture f(false, config);
        int inits = 0;
        std::vector<bool> hides;
        f.sdk->social().Init([&] { ++inits; }, [&](bool shown) { hides.push_back(shown); });
        EXPECT_EQ(inits, 0);
        f.engine.Frame(1.0 / 60);
        EXPECT_EQ(inits, 1);
        EXPECT_EQ(f.sdk->social().IsInitialized(), succeeds);
        if (succeeds) {
            EXPECT_EQ(f.Command({{"cmd", "onHideGame"}, {"isGameShown", false}})["timeScale"], 1.0f);
            EXPECT_EQ(hides, std::vector<bool>{false});
        } else {
            EXPECT_THROW(f.Command({{"cmd", "onHideGame"}, {"isGameShown", false}}), std::runtime_error);
            EXPECT_TRUE(hides.empty());
        }
    }
}

TEST(SdkCommands, ConfigIsReadAndChangedWithoutShowingTheKeys) {
    SdkFixture f;
    Json answer = f.Command(
        {{"cmd", "sdkConfig"}, {"set", {{"rewardedVideoAvailable", false}, {"attributionKey", kAttributionKey}}}});
    EXPECT_EQ(answer["config"]["rewardedVideoAvailable"], false);
    EXPECT_EQ(answer["config"]["attributionKey"], true);
    EXPECT_EQ(answer.dump().find(kAttributionKey), std::string::npos);
    EXPECT_FALSE(f.sdk->advertising().IsRewardedVideoAvailable());
    EXPECT_THROW(f.Command({{"cmd", "sdkConfig"}, {"set", {{"attributionKey", "short"}}}}), std::runtime_error);
    EXPECT_EQ(f.sdk->config().attributionKey, kAttributionKey);
}

}  // namespace
}  // namespace sky
