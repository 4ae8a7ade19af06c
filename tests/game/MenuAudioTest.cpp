// The menus and the sound against the real game manager: the in-race message's timing, the fail line, the
// views, the win panel's bonus and its hand-over, the stored sound choice and the sound button, and the
// on/off switch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/ui/Sprite.h"
#include "services/ServicesManager.h"
#include "tests/game/GameSceneFixture.h"
#include "ui/AudioManager.h"
#include "ui/RewardScreen.h"
#include "ui/Switch.h"

using Olvex::AudioManager;
using Olvex::GameManager;

// A reward screen that counts how often the win panel opened it.
class CountingRewardScreen final : public Olvex::RewardScreen {
    SKY_TYPE(CountingRewardScreen)
public:
    void Init() override { ++opened; }
    int opened = 0;
};
SKY_REGISTER(CountingRewardScreen) { t.Base<Olvex::RewardScreen>(); }

namespace {

constexpr double kFrame = 1.0 / 60;
const char* const kSoundsKey = "_gameKey_sounds";

// The fixture's scene with the sound button, its pictures, the menu's feedback timer, services whose
// rewarded videos are available or not, and a settings panel with a sound switch.
struct MenuGame : GameScene {
    explicit MenuGame(bool videos = true, const std::function<void(sky::Json&)>& edit = {})
        : GameScene(WithServices()) {
        TempDataDir::WriteFile(data() / sky::SdkConfig::kFileName,
                               sky::Json{{"rewardedVideoAvailable", videos}}.dump());
        sky::Assets::Put("sprites/on", std::make_shared<sky::Sprite>());
        sky::Assets::Put("sprites/off", std::make_shared<sky::Sprite>());
        sky::Json scene = SceneJson(WithServices());
        for (sky::Json& o : scene["objects"]) {
            if (o["name"] == "UI") o["children"].push_back(SwitchJson());
            if (o["name"] != "Managers") continue;
            for (sky::Json& m : o["children"]) {
                if (m["name"] == "Menu")
                    m["components"].push_back({{"type", "GameplayFeedback"}, {"label", "UI/Feedback"}});
                if (m["name"] == "Audio")
                    m["components"][0].update({{"home_SoundButtonImage", "UI/Wheel"},
                                               {"soundOnSprite", "sprites/on"},
                                               {"soundOffSprite", "sprites/off"},
                                               {"soundSwitch", "UI/Switch"}});
            }
        }
        if (edit) edit(scene);
        WriteRaw("scenes/Game.json", scene.dump(1));
    }
    static GameSceneSetup WithServices() {
        GameSceneSetup setup;
        setup.services = true;
        return setup;
    }
    static sky::Json SwitchJson() {
        return sky::Json::parse(R"({"name": "Switch", "components": [
            {"type": "Image"}, {"type": "Button"},
            {"type": "Switch", "switchHandle": "UI/Switch/Track/Knob", "switchOn": "sprites/on",
             "switchOff": "sprites/off"}],
            "children": [{"name": "Track", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1}],
                          "children": [{"name": "Knob", "components": [{"type": "Image", "sprite": "sprites/off"}]}]}]})");
    }
    AudioManager* am() { return gm()->am.get(); }
    // The switch's position: on or off, with its knob at that end and that end's picture, and taking taps.
    void ExpectSwitch(bool on) {
        Switch* sw = am()->soundSwitch.get();
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->isOn, on);
        EXPECT_FLOAT_EQ(sw->transform()->GetChild(0)->gameObject()->GetComponent<sky::Slider>()->value(), on ? 1 : 0);
        EXPECT_EQ(sw->switchHandle->sprite.get(), (on ? sw->switchOn : sw->switchOff).get());
        EXPECT_TRUE(sw->GetComponent<sky::Button>()->interactable);
    }
    sky::Image* soundButton() { return am()->home_SoundButtonImage.get(); }
    bool paused() { return sky::AudioModule::Of(engine()).paused(); }
    void Seconds(double s) { engine().RunSeconds(s, kFrame); }
};

TEST(GameplayFeedback, TheMenusSecondMessageOneSecondLaterShowsItsFullTimeAndHidesOnce) {
    MenuGame game;
    game.Launch();
    game.Frames(1);
    Olvex::MenuManager* mm = game.mm();
    sky::GameObject* label = mm->GameplayFeedbackLabel->gameObject();
    const double start = game.engine().time().time;
    mm->ShowGameplayFeedback("Shortcut!", 1.5f);
    double lastShown = -1;
    int hides = 0;
    bool wasShown = false;
    for (int frame = 1; frame <= 240; ++frame) {
        game.engine().Frame(kFrame);
        if (frame == 60) mm->ShowGameplayFeedback("Enemy Kill!", 1.5f);
        const bool shown = label->activeSelf();
        if (shown) lastShown = game.engine().time().time - start;
        if (wasShown && !shown) ++hides;
        wasShown = shown;
        if (frame == 61) { EXPECT_EQ(mm->GameplayFeedbackLabel->text, "Enemy Kill!"); }
    }
    EXPECT_NEAR(lastShown, 2.5, 1.5 * kFrame);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(mm->GameplayFeedbackLabel->text, " ");
}

TEST(Menus, TheFailLineReadsNewBestOnlyAboveTheBest) {
    struct Case {
        int32_t run, best;
        const char* text;
    };
    for (const Case& c : {Case{175, 0, "NEW BEST: 175"}, Case{120, 120, "SCORE: 120"}, Case{121, 120, "NEW BEST: 121"},
                          Case{0, 0, "SCORE: 0"}}) {
        SCOPED_TRACE(c.text);
        MenuGame game;
        game.Launch();
        game.Frames(1);
        game.gm()->levelScore = c.run;
        game.gm()->bestScore = c.best;
        game.mm()->UpdateLevelFailLabels();
        EXPECT_EQ(game.mm()->failScoreLabel->text, c.text);
    }
}

TEST(Menus, EnableViewWithNoViewHidesEveryManagedViewAndLeavesThePersistentOne) {
    MenuGame game;
    game.Launch();
    game.Frames(1);
    Olvex::MenuManager* mm = game.mm();
    for (auto* v : {&mm->mainView, &mm->gameView, &mm->winView, &mm->failView, &mm->settingsView, &mm->loadingScreen})
        (*v)->SetActive(true);
    mm->persistentView->SetActive(false);
    mm->EnableView(nullptr);
    for (auto* v : {&mm->mainView, &mm->gameView, &mm->winView, &mm->failView, &mm->settingsView, &mm->loadingScreen})
        EXPECT_FALSE((*v)->activeSelf()) << (*v)->name;
    EXPECT_FALSE(mm->persistentView->activeSelf());
    mm->EnableView(mm->failView);
    EXPECT_TRUE(mm->failView->activeSelf());
}

// The bonus after a win with a level score of S: twice S more, saved before the wait, once per panel even
// for two taps within one frame; then the hand-over after 1.5 s, once (a later JustAnim does nothing). With
// no reward screen in the scene the hand-over reloads into the next level.
TEST(WinPanel, TheBonusPaysTwiceTheScoreOnceAndHandsOverOnce) {
    for (int32_t score : {40, 0}) {
        SCOPED_TRACE(score);
        MenuGame game;
        game.Launch();
        game.Frames(2);
        GameManager* gm = game.gm();
        gm->levelScore = score;
        gm->WinGameAtCurrentLevel();
        const int32_t coinsAtWin = game.Stored().coins;
        EXPECT_EQ(coinsAtWin, score);
        Olvex::MenuManager* mm = game.mm();
        mm->OnWinRvTap();
        mm->OnWinRvTap();  // the same frame: both rewards arrive at its end
        game.Frames(1);
        EXPECT_EQ(game.Stored().coins, score * 3);
        EXPECT_EQ(mm->winGemsAmount->text, "+" + std::to_string(score * 3));
        EXPECT_FALSE(mm->winRv->interactable);
        EXPECT_EQ(mm->CurrencyLabel->text, std::to_string(score * 3));
        EXPECT_TRUE(mm->gemAnim->isPlaying());  // the coin burst, a score of 0 included
        const int loads = game.engine().sceneLoadCount();
        mm->JustAnim(mm->winView);  // the other way off the panel, before the wait ends
        game.Seconds(1.4);
        EXPECT_EQ(game.engine().sceneLoadCount(), loads);
        EXPECT_TRUE(mm->winView->activeSelf());
        game.Seconds(0.2);
        EXPECT_EQ(game.engine().sceneLoadCount(), loads + 1);  // the reload into the next level
        game.Seconds(0.5);                                     // JustAnim's 1.8 s have passed too
        EXPECT_EQ(game.engine().sceneLoadCount(), loads + 1);
        EXPECT_EQ(game.Stored().coins, score * 3);
        EXPECT_EQ(game.Stored().currentLevel, 2);
    }
}

TEST(WinPanel, TheRewardScreenOpensOnceWhicheverWaysOffThePanelAreTaken) {
    MenuGame game(true, [](sky::Json& scene) {
        for (sky::Json& o : scene["objects"])
            if (o["name"] == "Managers")
                for (sky::Json& m : o["children"])
                    if (m["name"] == "Menu") {
                        m["components"].push_back({{"type", "CountingRewardScreen"}});
                        m["components"][0]["afterWinView"] = "Managers/Menu";
                    }
    });
    game.Launch();
    game.Frames(2);
    game.gm()->levelScore = 40;
    game.gm()->WinGameAtCurrentLevel();
    Olvex::MenuManager* mm = game.mm();
    auto* screen = static_cast<CountingRewardScreen*>(mm->afterWinView.get());
    EXPECT_FALSE(mm->gemAnim->isPlaying());
    mm->JustAnim(mm->winView);
    EXPECT_TRUE(mm->gemAnim->isPlaying());  // the coin burst as the panel is left without the video
    mm->OnWinRvTap();
    game.Frames(1);
    mm->JustAnim(mm->winView);
    mm->JustAnim(mm->winView);
    game.Seconds(1.55);
    EXPECT_EQ(screen->opened, 1);
    EXPECT_FALSE(mm->winView->activeSelf());
    game.Seconds(1);
    EXPECT_EQ(screen->opened, 1);
    EXPECT_EQ(mm->toClose.get(), mm->winView.get());
}

TEST(WinPanel, WithoutAVideoTheButtonStaysAndNothingIsPaid) {
    MenuGame game(false);
    game.Launch();
    game.Frames(2);
    game.gm()->levelScore = 40;
    game.gm()->WinGameAtCurrentLevel();
    game.mm()->OnWinRvTap();
    game.Frames(1);
    game.Seconds(2);
    EXPECT_EQ(game.Stored().coins, 40);
    EXPECT_TRUE(game.mm()->winRv->interactable);
    EXPECT_TRUE(game.mm()->winView->activeSelf());
}

TEST(Sound, TheFirstRunStoresSoundOnAndAStoredChoiceIsApplied) {
    struct Case {
        const char* what;
        int stored;  // -1: no key
        bool muted;
        bool panelHidden = false;  // the switch's panel is closed at start, as the settings panel is
    };
    for (const Case& c : {Case{"first run", -1, false}, Case{"stored off", 1, true}, Case{"stored on", 0, false},
                          Case{"another value", 7, false}, Case{"stored off, panel closed", 1, true, true}}) {
        SCOPED_TRACE(c.what);
        MenuGame game(true, [&](sky::Json& scene) {
            for (sky::Json& o : scene["objects"])
                if (o["name"] == "UI")
                    for (sky::Json& child : o["children"])
                        if (child["name"] == "Switch" && c.panelHidden) child["active"] = false;
        });
        sky::Settings::DeleteAll();
        if (c.stored >= 0) sky::Settings::SetInt(kSoundsKey, c.stored);
        game.Launch();
        game.Frames(1);
        EXPECT_EQ(sky::Settings::GetInt(kSoundsKey, -1), c.stored < 0 ? 0 : c.stored);
        // The first run changes no picture; a stored value picks one.
        const sky::Sprite* expected = c.stored < 0 ? nullptr
                                      : c.muted    ? game.am()->soundOffSprite.get()
                                                   : game.am()->soundOnSprite.get();
        EXPECT_EQ(game.soundButton()->sprite.get(), expected);
        EXPECT_FALSE(game.paused());  // the pause follows 0.1 s later
        game.Seconds(0.12);
        EXPECT_EQ(game.paused(), c.muted);
        // The scene's switch stands off; a stored choice puts it in its place, the first run leaves it.
        if (c.panelHidden) {
            game.am()->soundSwitch->gameObject()->SetActive(true);
            game.Frames(2);
        }
        game.ExpectSwitch(c.stored >= 0 && !c.muted);
    }
}

TEST(Sound, TheButtonFlipsTheChoiceAfterItsWaitAndTwoQuickTapsAgree) {
    MenuGame game;
    sky::Settings::DeleteAll();
    game.Launch();
    game.Frames(1);
    AudioManager* am = game.am();
    am->ToggleSounds();
    game.Seconds(0.17);  // the change is made 0.15 s after the tap; the pause follows 0.1 s later
    EXPECT_EQ(game.soundButton()->sprite.get(), am->soundOffSprite.get());
    EXPECT_EQ(sky::Settings::GetInt(kSoundsKey), 1);
    game.ExpectSwitch(false);
    EXPECT_FALSE(game.paused());
    game.Seconds(0.03);
    am->ToggleSounds();  // 0.2 s after the first tap, before the pause: it reads sound on as well
    game.Seconds(0.4);
    EXPECT_TRUE(game.paused());
    EXPECT_EQ(sky::Settings::GetInt(kSoundsKey), 1);
    EXPECT_EQ(game.soundButton()->sprite.get(), am->soundOffSprite.get());
    am->ToggleSounds();  // and back on
    game.Seconds(0.3);
    EXPECT_FALSE(game.paused());
    EXPECT_EQ(sky::Settings::GetInt(kSoundsKey), 0);
    EXPECT_EQ(game.soundButton()->sprite.get(), am->soundOnSprite.get());
    game.ExpectSwitch(true);
}

// The sound waits run on game time: with the game stopped (the social SDK hiding it) a tap waits for it.
TEST(Sound, AtTimeScaleZeroATapWaitsUntilTimeRunsAgain) {
    MenuGame game;
    sky::Settings::DeleteAll();
    game.Launch();
    game.Frames(1);
    sky::Time::SetTimeScale(0);
    game.am()->ToggleSounds();
    game.Seconds(1);
    EXPECT_EQ(game.soundButton()->sprite.get(), nullptr);
    EXPECT_EQ(sky::Settings::GetInt(kSoundsKey), 0);
    sky::Time::SetTimeScale(1);
    game.Seconds(0.3);
    EXPECT_EQ(game.soundButton()->sprite.get(), game.am()->soundOffSprite.get());
    EXPECT_EQ(sky::Settings::GetInt(kSoundsKey), 1);
    EXPECT_TRUE(game.paused());
}

TEST(Sound, ARandomPickOfAnAbsentClipOrAnEmptyListPlaysNothing) {
    MenuGame game;
    game.Launch();
    game.Frames(1);
    auto& audio = static_cast<sky::NullAudioBackend&>(sky::AudioModule::Of(game.engine()).backend());
    audio.ClearPlays();
    auto beep = std::make_shared<sky::AudioClip>(1, 8000, std::vector<int16_t>(80, 1000));
    game.am()->PlayRandomisedSound({}, 1, 1);
    game.am()->PlayRandomisedSound({nullptr}, 1, 1);
    game.Frames(1);
    EXPECT_TRUE(audio.plays().empty());
    sky::Random::InitState(7);
    for (int i = 0; i < 40; ++i)
        game.am()->PlayRandomisedSound({beep, nullptr}, 0.3f, 1.2f);
    game.Frames(1);
    EXPECT_GT(audio.plays().size(), 5u);  // about half the draws pick the clip
    EXPECT_LT(audio.plays().size(), 35u);
    EXPECT_FLOAT_EQ(audio.plays()[0].pitch, 1.2f);
}

TEST(Switch, TheKnobSlidesToTheOtherEndAndIgnoresTapsUntilItHasChangedPicture) {
    MenuGame game;
    game.Launch();
    game.Frames(2);
    auto* sw = sky::GameObject::Find("UI/Switch")->GetComponent<Switch>();
    sky::Button* button = sw->_button.get();
    button->Press();
    EXPECT_TRUE(sw->isOn);
    button->Press();  // ignored: it slides
    EXPECT_TRUE(sw->isOn);
    game.Frames(3);
    EXPECT_NE(sw->switchHandle->sprite.get(), sw->switchOn.get());  // still on its way
    game.Frames(10);
    EXPECT_FLOAT_EQ(sw->_slider->value(), 1);
    EXPECT_EQ(sw->switchHandle->sprite.get(), sw->switchOn.get());
    EXPECT_TRUE(button->interactable);
    button->Press();
    game.Frames(12);
    EXPECT_FALSE(sw->isOn);
    EXPECT_FLOAT_EQ(sw->_slider->value(), 0);
    EXPECT_EQ(sw->switchHandle->sprite.get(), sw->switchOff.get());
}

TEST(Switch, ASliderItCannotLandOnOrAMissingKnobIsRefusedAtLoad) {
    struct Case {
        const char* what;
        std::function<void(sky::Json&)> edit;  // on the switch object
        const char* field;
    };
    const Case cases[] = {
        {"range 0 to 2", [](sky::Json& s) { s["children"][0]["components"][0]["maxValue"] = 2; }, "_slider"},
        {"range from -1", [](sky::Json& s) { s["children"][0]["components"][0]["minValue"] = -1; }, "_slider"},
        {"whole numbers", [](sky::Json& s) { s["children"][0]["components"][0]["wholeNumbers"] = true; }, "_slider"},
        {"no knob", [](sky::Json& s) { s["components"][2].erase("switchHandle"); }, "switchHandle"},
    };
    // On a hidden panel too: the switch's own creation step would wait for the panel to be opened.
    for (const Case& c : cases)
        for (bool hidden : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (hidden ? ", hidden" : ""));
            MenuGame game(true, [&](sky::Json& scene) {
                for (sky::Json& o : scene["objects"])
                    if (o["name"] == "UI")
                        for (sky::Json& child : o["children"])
                            if (child["name"] == "Switch") {
                                c.edit(child);
                                child["active"] = !hidden;
                            }
            });
            try {
                game.Launch();
                ADD_FAILURE() << "loaded";
            } catch (const sky::DataError& e) {
                EXPECT_EQ(e.field, c.field);
                EXPECT_EQ(e.objectPath, "UI/Switch");
            }
        }
}

}  // namespace
