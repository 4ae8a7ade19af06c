#pragma once
// The game's screen panels (views) and the labels on them. A view is a panel object: showing or hiding it
// activates or deactivates the object and everything under it. Every number shown is read at the moment of
// the update from the game (the scene's MenuHost), the level order and the profile; the menu keeps no game
// state. It also runs the win panel's rewarded-video coin bonus and the hand-over to the reward screen.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/LeaderboardItem.h"
#include "ui/RewardScreen.h"

namespace Olvex {

class MenuHost;

class MenuManager : public sky::Component {
    SKY_TYPE(MenuManager)
public:
    // Views.
    // Hides every managed view (persistentView excepted), then shows `view` if one is given.
    void EnableView(const sky::Ref<sky::GameObject>& view);
    bool IsShopOpen() const;
    void ShowLoadingScreen();

    // In-race message: written at once, hidden after `duration` seconds of game time; a newer message
    // replaces the one on screen and is hidden once, at the end of its own duration.
    void ShowGameplayFeedback(const std::string& message, float duration);
    void ResetGameplayFeedback();
    void ShowStartingTurboGauge();
    void HideStartingTurboGauge();
    void HideSteeringWheel();

    // Labels, read from the scene's host (nothing without one).
    void UpdateLevelStartLabels();
    void UpdateLevelFailLabels();  // called before the best score takes this run's
    void UpdateLevelWinLabels();
    void UpdateInGameLabels();
    void UpdateInGameGemsLabel();  // the coin balance, with a blink
    void UpdateMainMenuLabels();

    // Win panel.
    void OnWinRvTap();                                  // the rewarded video for the coin bonus
    void GiveRewardOnComplete();                        // the bonus: twice the level's score, once per panel
    void JustAnim(const sky::Ref<sky::GameObject>& g);  // leaves the panel without the video
    void DoDelayed();                                   // hand-over to the reward screen after the bonus
    void DoDelayedJustAnim();                           // ... after leaving without it

    // Every view and label but the shop view and the reward screen is required; a missing one is reported at
    // load.
    void Awake() override;

    sky::Ref<sky::GameObject> mainView;                   // main menu panel
    sky::Ref<sky::GameObject> gameView;                   // in-race panel
    sky::Ref<sky::GameObject> winView;                    // win panel with the results
    sky::Ref<sky::GameObject> failView;                   // fail panel
    sky::Ref<sky::GameObject> persistentView;             // always present; never shown or hidden here
    sky::Ref<sky::GameObject> settingsView;               // settings panel
    sky::Ref<sky::GameObject> shopView;                   // shop panel, may be absent (the shop sets it)
    sky::Ref<sky::GameObject> loadingScreen;              // shown while the level scene reloads
    sky::Ref<sky::Text> currentLevelProgLabel;            // level number at the left end of the progress bar
    sky::Ref<sky::Text> nextLevelProgLabel;               // level number + 1 at the right end
    sky::Ref<sky::Text> currentLevelLabel;                // "Level " and the number
    sky::Ref<sky::Text> racePositionLabel;                // the player's race position (written by the standings)
    sky::Ref<sky::Text> enemyKillCountLabel;              // knock-out count (written by the standings)
    sky::Ref<sky::Text> bestScoreLabel;                   // "BEST: " and the best score, main menu
    sky::Ref<sky::Text> currentScoreLabel;                // "SCORE: " and the run score
    sky::Ref<sky::Slider> levelProgressLabel;             // level progress, 0 to the level's target score
    sky::Ref<sky::Text> failScoreLabel;                   // score line of the fail panel
    sky::Ref<sky::Text> GameStartTimerLabel;              // countdown text
    sky::Ref<sky::Text> GameplayFeedbackLabel;            // in-race message
    sky::Ref<sky::Text> CurrencyLabel;                    // coin balance; its parent blinks
    std::vector<LeaderboardItem> LeaderboardItems;        // results rows, top first (filled by the win)
    sky::Ref<sky::Button> winRv;                          // the win panel's rewarded-video button
    sky::Ref<sky::ParticleSystem> gemAnim;                // coin burst over the win panel
    sky::Ref<sky::Text> winGemsAmount;                    // "+" and the coins won, win panel; its parent blinks
    sky::Ref<sky::GameObject> turboGauge;                 // the start-turbo gauge itself (used by nothing here)
    sky::Ref<sky::GameObject> turboUIGroup;               // start-turbo gauge UI, shown while the race is prepared
    sky::Ref<sky::GameObject> tutorial;                   // pre-race hint, hidden when the countdown ends
    sky::Ref<sky::Image> SwerveSteerWheel;                // on-screen steering wheel
    sky::Color playerLeaderboardColor{1, 0.8f, 0.2f, 1};  // the player's results row tint, RGBA 0..1
    sky::Ref<RewardScreen> afterWinView;                  // reward screen after the win panel; none: next level
    sky::Ref<sky::GameObject> toClose;                    // the object last handed to JustAnim; read by nothing

    static constexpr float kRewardDelay = 1.5f;    // bonus to reward screen, seconds of game time
    static constexpr float kJustAnimDelay = 1.8f;  // leaving without the bonus to the reward screen, seconds

private:
    static void SetActive(const sky::Ref<sky::GameObject>& view, bool on);
    static void SetActive(sky::Component* part, bool on);
    static void Blink(sky::Component* label);
    void OpenRewardScreen();

    bool bonusPaid_ = false;     // this win panel's bonus has been paid (two taps in a frame pay once)
    bool rewardOpened_ = false;  // the reward screen has been opened for this win
};

}  // namespace Olvex
