// The game manager's score, coins, and the win and fail of a level.
//
// A level ends once: after a win nothing else ends it, and after a fail only the rewarded level skip may still
// win it (that is what the player watched the video for). Without this, AI cars finishing after the fail would
// fail it again and a score at the target would pay the win again and again.
#include <algorithm>

#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "persistence/SaturatingInt.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"
#include "services/ServicesManager.h"
#include "ui/MenuManager.h"

namespace Olvex {

int32_t GameManager::LevelScore() const {
    int32_t total = 0;
    for (int32_t score : previousLevelScores)
        total = SaturatingInt::Add(total, score);
    return SaturatingInt::Add(SaturatingInt::Add(total, levelScore), levelBonusScore);
}

// A point (and with addBonus, `modifier` bonus points; with combineBoth the bonus alone); the target wins.
void GameManager::OnAddScore(int32_t modifier, bool addBonus, bool combineBoth) {
    if (addBonus) levelBonusScore = SaturatingInt::Add(levelBonusScore, modifier);
    if (!addBonus || !combineBoth) levelScore = SaturatingInt::Add(levelScore, 1);
    if (LevelConfig* level = lm->Current(); level && levelScore >= level->targetScore) WinGameAtCurrentLevel();
    mm->UpdateInGameLabels();
}

// The race changed the score (the perfect start, the finish's bonuses): the score label and the level's
// progress bar follow it at once, not only when a debug control adds a point.
void GameManager::ShowLevelScore() {
    if (mm) mm->UpdateInGameLabels();
}

void GameManager::AddDummyScore() { OnAddScore(0, false, false); }

void GameManager::AddDummyBonus() { OnAddScore(1, true, false); }

void GameManager::OnAddCoins(int32_t amount) {
    activeProfile.coins = SaturatingInt::Add(activeProfile.coins, amount);
    SaveProfile();
}

void GameManager::AddDummyCoins() { OnAddCoins(1000); }

// A price equal to the balance is not affordable.
bool GameManager::CanBuy(int32_t amount) const { return amount < activeProfile.coins; }

void GameManager::WinGameAtCurrentLevel() {
    if (levelFailed) return;
    Win();
}

void GameManager::Win() {
    if (levelWon) return;
    levelWon = true;
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->AnalyticsProgressionEvent(ProgressionStatus::Complete, std::to_string(lm->currentLevel));
        services->ShowInterstitial();
    }
    OnAddCoins(levelScore);
    FillLeaderboard();
    inGame = false;
    mm->winGemsAmount->text = "+" + std::to_string(levelScore);
    StopVexaControls();
    mm->HideSteeringWheel();
    if (sky::Settings::HasKey("lastRandomLevelIndex")) sky::Settings::DeleteKey("lastRandomLevelIndex");
    previousLevelScores.push_back(SaturatingInt::Add(levelScore, levelBonusScore));
    mm->UpdateLevelWinLabels();
    lm->IncreaseCurrentLevel();
    SaveProfile();
    mm->EnableView(mm->winView);
    mm->UpdateInGameGemsLabel();
}

// The results, leader first: the player's row with the points before the knock-out multiplier, the AI rows
// with made-up rewards (worth more higher up) and, from level 4 on, made-up knock-outs. Rows past the last car
// are hidden. The draws go row by row, reward before knock-outs, so a seeded game shows the same board.
void GameManager::FillLeaderboard() {
    RaceManager* race = RaceManager::Instance();
    if (!race) return;
    race->UpdateLeaderBoard();
    std::reverse(race->raceCars.begin(), race->raceCars.end());
    const int32_t rows = int32_t(mm->LeaderboardItems.size());
    for (int32_t b = 0; b < rows; ++b) {
        LeaderboardItem& row = mm->LeaderboardItems[size_t(b)];
        if (size_t(b) >= race->raceCars.size()) {
            if (row.parent) row.parent->SetActive(false);
            continue;
        }
        if (row.parent) row.parent->SetActive(true);
        VehicleController* car = race->raceCars[size_t(b)].get();
        if (!car) continue;
        if (car->CompareTag("Player")) {
            const int32_t kills = race->AIkillCount;
            if (row.name) row.name->text = "YOU!";
            if (row.reward) row.reward->text = std::to_string(levelScore / std::max(kills, 1));
            if (row.bg) row.bg->color = mm->playerLeaderboardColor;
            if (row.kills) row.kills->text = "x" + std::to_string(kills);
        } else if (car->CompareTag("AI")) {
            auto* ai = car->GetComponent<AIDriver>();
            if (row.name) row.name->text = ai ? ai->raceIdentity.name : std::string();
            const int32_t r = sky::Random::Range(1, 5);
            if (row.reward) row.reward->text = std::to_string(r * (rows - b) + 50);
            const std::string kills = lm->currentLevel < 4 ? "x0" : "x" + std::to_string(sky::Random::Range(1, 3));
            if (row.kills) row.kills->text = kills;
        }
    }
}

// One more AI car reached the finish before the player: past the allowed number the level fails.
void GameManager::AddCountToFinishedEnemies() {
    ++enemiesFinished;
    if (enemiesFinished > enemiesFinishAllowed) FailGameAtCurrentLevel();
}

void GameManager::FailGameAtCurrentLevel() {
    if (levelWon || levelFailed) return;
    levelFailed = true;
    inGame = false;
    if (ServicesManager* services = ServicesManager::Instance()) {
        services->AnalyticsProgressionEvent(ProgressionStatus::Fail, std::to_string(lm->currentLevel));
        services->ShowInterstitial();
    }
    StopVexaControls();
    mm->UpdateLevelFailLabels();  // against the best before this run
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
    mm->UpdateMainMenuLabels();
}

}  // namespace Olvex
