// The game manager's score, coins, and the win and fail of a level.
#include <numeric>

#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "persistence/SaturatingInt.h"
#include "platform/core/Settings.h"
#include "services/ServicesManager.h"
#include "ui/MenuManager.h"

namespace Olvex {

int32_t GameManager::LevelScore() const {
    return std::accumulate(previousLevelScores.begin(), previousLevelScores.end(), 0) + levelScore + levelBonusScore;
}

void GameManager::OnAddCoins(int32_t amount) {
    activeProfile.coins = SaturatingInt::Add(activeProfile.coins, amount);
    SaveProfile();
}

// A price equal to the balance is not affordable.
bool GameManager::CanBuy(int32_t amount) const { return amount < activeProfile.coins; }

void GameManager::WinGameAtCurrentLevel() {
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->AnalyticsProgressionEvent(ProgressionStatus::Complete, std::to_string(lm->currentLevel));
        services->ShowInterstitial();
    }
    OnAddCoins(levelScore);
    inGame = false;
    mm->winGemsAmount->text = "+" + std::to_string(levelScore);
    StopVexaControls();
    mm->HideSteeringWheel();
    if (sky::Settings::HasKey("lastRandomLevelIndex")) sky::Settings::DeleteKey("lastRandomLevelIndex");
    previousLevelScores.push_back(levelScore + levelBonusScore);
    mm->UpdateLevelWinLabels();
    lm->IncreaseCurrentLevel();
    SaveProfile();
    mm->EnableView(mm->winView);
    mm->UpdateInGameGemsLabel(activeProfile.coins);
}

// One more AI car reached the finish before the player: past the allowed number the level fails.
void GameManager::AddCountToFinishedEnemies() {
    ++enemiesFinished;
    if (enemiesFinished > enemiesFinishAllowed) FailGameAtCurrentLevel();
}

void GameManager::FailGameAtCurrentLevel() {
    inGame = false;
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->AnalyticsProgressionEvent(ProgressionStatus::Fail, std::to_string(lm->currentLevel));
        services->ShowInterstitial();
    }
    StopVexaControls();
    HandleBestScore();
    previousLevelScores.clear();
    mm->EnableView(mm->failView);
    mm->HideSteeringWheel();
}

// The best score is only updated at a fail.
void GameManager::HandleBestScore() {
    if (LevelScore() > bestScore) {
        bestScore = LevelScore();
        activeProfile.bestScore = LevelScore();
        SaveProfile();
    }
    mm->UpdateMainMenuLabels(bestScore);
}

}  // namespace Olvex
