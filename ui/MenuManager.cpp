#include "ui/MenuManager.h"

#include "levels/LevelManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Animator.h"

namespace Olvex {

SKY_REGISTER(MenuManager) {
    t.Field("mainView", &MenuManager::mainView, sky::FieldFlags::Required);
    t.Field("gameView", &MenuManager::gameView, sky::FieldFlags::Required);
    t.Field("winView", &MenuManager::winView, sky::FieldFlags::Required);
    t.Field("failView", &MenuManager::failView, sky::FieldFlags::Required);
    t.Field("persistentView", &MenuManager::persistentView, sky::FieldFlags::Required);
    t.Field("settingsView", &MenuManager::settingsView, sky::FieldFlags::Required);
    t.Field("shopView", &MenuManager::shopView);
    t.Field("loadingScreen", &MenuManager::loadingScreen, sky::FieldFlags::Required);
    t.Field("currentLevelProgLabel", &MenuManager::currentLevelProgLabel, sky::FieldFlags::Required);
    t.Field("nextLevelProgLabel", &MenuManager::nextLevelProgLabel, sky::FieldFlags::Required);
    t.Field("currentLevelLabel", &MenuManager::currentLevelLabel, sky::FieldFlags::Required);
    t.Field("racePositionLabel", &MenuManager::racePositionLabel, sky::FieldFlags::Required);
    t.Field("bestScoreLabel", &MenuManager::bestScoreLabel, sky::FieldFlags::Required);
    t.Field("currentScoreLabel", &MenuManager::currentScoreLabel, sky::FieldFlags::Required);
    t.Field("levelProgressLabel", &MenuManager::levelProgressLabel, sky::FieldFlags::Required);
    t.Field("GameStartTimerLabel", &MenuManager::GameStartTimerLabel, sky::FieldFlags::Required);
    t.Field("GameplayFeedbackLabel", &MenuManager::GameplayFeedbackLabel, sky::FieldFlags::Required);
    t.Field("CurrencyLabel", &MenuManager::CurrencyLabel, sky::FieldFlags::Required);
    t.Field("winGemsAmount", &MenuManager::winGemsAmount, sky::FieldFlags::Required);
    t.Field("turboUIGroup", &MenuManager::turboUIGroup, sky::FieldFlags::Required);
    t.Field("tutorial", &MenuManager::tutorial, sky::FieldFlags::Required);
    t.Field("SwerveSteerWheel", &MenuManager::SwerveSteerWheel, sky::FieldFlags::Required);
    t.Field("failScoreLabel", &MenuManager::failScoreLabel, sky::FieldFlags::Required);
    t.Field("LeaderboardItems", &MenuManager::LeaderboardItems);
    t.Field("playerLeaderboardColor", &MenuManager::playerLeaderboardColor);
    t.Method("UpdateMainMenuLabels", &MenuManager::UpdateMainMenuLabels);
    t.Method("ShowLoadingScreen", &MenuManager::ShowLoadingScreen);
}

void MenuManager::Awake() {
    const std::pair<const char*, bool> required[] = {
        {"mainView", bool(mainView)},
        {"gameView", bool(gameView)},
        {"winView", bool(winView)},
        {"failView", bool(failView)},
        {"persistentView", bool(persistentView)},
        {"settingsView", bool(settingsView)},
        {"loadingScreen", bool(loadingScreen)},
        {"currentLevelProgLabel", bool(currentLevelProgLabel)},
        {"nextLevelProgLabel", bool(nextLevelProgLabel)},
        {"currentLevelLabel", bool(currentLevelLabel)},
        {"racePositionLabel", bool(racePositionLabel)},
        {"bestScoreLabel", bool(bestScoreLabel)},
        {"currentScoreLabel", bool(currentScoreLabel)},
        {"levelProgressLabel", bool(levelProgressLabel)},
        {"GameStartTimerLabel", bool(GameStartTimerLabel)},
        {"GameplayFeedbackLabel", bool(GameplayFeedbackLabel)},
        {"CurrencyLabel", bool(CurrencyLabel)},
        {"winGemsAmount", bool(winGemsAmount)},
        {"turboUIGroup", bool(turboUIGroup)},
        {"tutorial", bool(tutorial)},
        {"SwerveSteerWheel", bool(SwerveSteerWheel)},
        {"failScoreLabel", bool(failScoreLabel)},
    };
    for (const auto& [field, present] : required) {
        if (present) continue;
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field,
                             "the menu needs this view or label");
    }
}

void MenuManager::SetActive(const sky::Ref<sky::GameObject>& view, bool on) {
    if (view) view->SetActive(on);
}

void MenuManager::SetActive(sky::Component* part, bool on) {
    if (part) part->gameObject()->SetActive(on);
}

// The label's parent carries the blink animation.
void MenuManager::Blink(sky::Component* label) {
    if (!label) return;
    if (sky::Transform* parent = label->transform()->parent())
        if (auto* animator = parent->gameObject()->GetComponent<sky::Animator>()) animator->SetTrigger("Blink");
}

void MenuManager::EnableView(sky::GameObject* view) {
    for (auto* managed : {&mainView, &gameView, &winView, &failView, &settingsView, &loadingScreen, &shopView})
        SetActive(*managed, false);
    if (view) view->SetActive(true);
}

bool MenuManager::IsShopOpen() const { return shopView && shopView->activeInHierarchy(); }

void MenuManager::ShowLoadingScreen() {
    for (auto* managed : {&mainView, &gameView, &winView, &failView, &settingsView, &shopView})
        SetActive(*managed, false);
    SetActive(loadingScreen, true);
}

void MenuManager::ResetGameplayFeedback() {
    GameplayFeedbackLabel->text = " ";
    SetActive(GameplayFeedbackLabel.get(), false);
}

void MenuManager::ShowStartingTurboGauge() {
    SetActive(SwerveSteerWheel.get(), false);
    SetActive(turboUIGroup, true);
    SetActive(racePositionLabel.get(), false);
}

void MenuManager::HideStartingTurboGauge() {
    SetActive(SwerveSteerWheel.get(), true);
    SetActive(turboUIGroup, false);
    SetActive(tutorial, false);
    SetActive(racePositionLabel.get(), true);
}

void MenuManager::HideSteeringWheel() { SetActive(SwerveSteerWheel.get(), false); }

void MenuManager::UpdateLevelStartLabels(const LevelManager& lm, int32_t levelScore) {
    currentLevelLabel->text = "Level " + std::to_string(lm.currentLevel);
    currentScoreLabel->text = "SCORE: " + std::to_string(levelScore);
    levelProgressLabel->SetValue(0);
    levelProgressLabel->maxValue = float(lm.current->targetScore);
    currentLevelProgLabel->text = std::to_string(lm.currentLevel);
    nextLevelProgLabel->text = std::to_string(int64_t(lm.currentLevel) + 1);  // the counter may be at its limit
}

// The win flow calls this at a fixed point; the win panel's labels are filled by the win itself.
void MenuManager::UpdateLevelWinLabels() {}

void MenuManager::UpdateInGameGemsLabel(int32_t coins) {
    Blink(CurrencyLabel.get());
    CurrencyLabel->text = std::to_string(coins);
}

void MenuManager::UpdateMainMenuLabels(int32_t bestScore) {
    bestScoreLabel->text = "BEST: " + std::to_string(bestScore);
}

void MenuManager::UpdateLevelFailLabels(int32_t runScore, int32_t bestScore) {
    failScoreLabel->text = (runScore > bestScore ? "NEW BEST: " : "SCORE: ") + std::to_string(runScore);
}

void MenuManager::UpdateInGameLabels(const LevelManager& lm, int32_t runScore, int32_t levelScore) {
    currentScoreLabel->text = "SCORE: " + std::to_string(runScore);
    currentLevelProgLabel->text = std::to_string(lm.currentLevel);
    nextLevelProgLabel->text = std::to_string(int64_t(lm.currentLevel) + 1);
    levelProgressLabel->SetValue(float(levelScore));
}

}  // namespace Olvex
