#pragma once
// The game's screen panels (views) and the labels on them. A view is a panel object: showing or hiding it
// activates or deactivates the object and everything under it. Every number shown is handed in by the
// caller (the game manager) at the moment of the update; the menu keeps no game state.
#include <cstdint>
#include <string>
#include <vector>

#include "levels/LevelManager.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/LeaderboardItem.h"

namespace Olvex {

class MenuManager : public sky::Component {
    SKY_TYPE(MenuManager)
public:
    // Hides every managed view (persistentView excepted), then shows `view` if one is given.
    void EnableView(sky::GameObject* view);
    bool IsShopOpen() const;
    void ShowLoadingScreen();
    void ResetGameplayFeedback();
    void ShowStartingTurboGauge();
    void HideStartingTurboGauge();
    void HideSteeringWheel();
    // The level labels and progress bar of the level `lm` has current, and the run score so far.
    void UpdateLevelStartLabels(const LevelManager& lm, int32_t levelScore);
    void UpdateLevelWinLabels();
    void UpdateInGameGemsLabel(int32_t coins);  // the coin balance
    void UpdateMainMenuLabels(int32_t bestScore);
    // The fail panel's score line: "NEW BEST: " over the best score so far, else "SCORE: ".
    void UpdateLevelFailLabels(int32_t runScore, int32_t bestScore);
    // The score line and the progress bar during the race: the run score, and this level's score on the bar.
    void UpdateInGameLabels(const LevelManager& lm, int32_t runScore, int32_t levelScore);

    // Every view and label but the shop view is required; a missing one is reported at load.
    void Awake() override;

    sky::Ref<sky::GameObject> mainView;                    // main menu panel
    sky::Ref<sky::GameObject> gameView;                    // in-race panel
    sky::Ref<sky::GameObject> winView;                     // win panel with the results
    sky::Ref<sky::GameObject> failView;                    // fail panel
    sky::Ref<sky::GameObject> persistentView;              // always present; never shown or hidden here
    sky::Ref<sky::GameObject> settingsView;                // settings panel
    sky::Ref<sky::GameObject> shopView;                    // shop panel, may be absent
    sky::Ref<sky::GameObject> loadingScreen;               // shown while the level scene reloads
    sky::Ref<sky::Text> currentLevelProgLabel;             // level number at the left end of the progress bar
    sky::Ref<sky::Text> nextLevelProgLabel;                // level number + 1 at the right end
    sky::Ref<sky::Text> currentLevelLabel;                 // "Level " and the number
    sky::Ref<sky::Text> racePositionLabel;                 // the player's race position
    sky::Ref<sky::Text> bestScoreLabel;                    // "BEST: " and the best score, main menu
    sky::Ref<sky::Text> currentScoreLabel;                 // "SCORE: " and the run score
    sky::Ref<sky::Slider> levelProgressLabel;              // level progress, 0 to the level's target score
    sky::Ref<sky::Text> GameStartTimerLabel;               // countdown text
    sky::Ref<sky::Text> GameplayFeedbackLabel;             // in-race message
    sky::Ref<sky::Text> CurrencyLabel;                     // coin balance; its parent blinks
    sky::Ref<sky::Text> winGemsAmount;                     // "+" and the coins won, win panel
    sky::Ref<sky::GameObject> turboUIGroup;                // start-turbo gauge UI, shown while the race is prepared
    sky::Ref<sky::GameObject> tutorial;                    // pre-race hint, hidden when the countdown ends
    sky::Ref<sky::Image> SwerveSteerWheel;                 // on-screen steering wheel
    sky::Ref<sky::Text> failScoreLabel;                    // score line of the fail panel
    std::vector<LeaderboardItem> LeaderboardItems;         // the win panel's result rows, leader first
    sky::Color playerLeaderboardColor{1, 0.85f, 0.2f, 1};  // background of the player's result row

private:
    static void SetActive(const sky::Ref<sky::GameObject>& view, bool on);
    static void SetActive(sky::Component* part, bool on);
    static void Blink(sky::Component* label);
};

}  // namespace Olvex
