#include "ui/MenuManager.h"

#include "levels/LevelConfig.h"
#include "levels/LevelManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/ui/Animator.h"
#include "race/GameplayFeedback.h"
#include "services/ServicesManager.h"
#include "ui/MenuHost.h"

namespace Olvex {

SKY_REGISTER(MenuManager) {
    using F = sky::FieldFlags;
    t.Field("mainView", &MenuManager::mainView, F::Required);
    t.Field("gameView", &MenuManager::gameView, F::Required);
    t.Field("winView", &MenuManager::winView, F::Required);
    t.Field("failView", &MenuManager::failView, F::Required);
    t.Field("persistentView", &MenuManager::persistentView, F::Required);
    t.Field("settingsView", &MenuManager::settingsView, F::Required);
    t.Field("shopView", &MenuManager::shopView);
    t.Field("loadingScreen", &MenuManager::loadingScreen, F::Required);
    t.Field("currentLevelProgLabel", &MenuManager::currentLevelProgLabel, F::Required);
    t.Field("nextLevelProgLabel", &MenuManager::nextLevelProgLabel, F::Required);
    t.Field("currentLevelLabel", &MenuManager::currentLevelLabel, F::Required);
    t.Field("racePositionLabel", &MenuManager::racePositionLabel, F::Required);
    t.Field("enemyKillCountLabel", &MenuManager::enemyKillCountLabel, F::Required);
    t.Field("bestScoreLabel", &MenuManager::bestScoreLabel, F::Required);
    t.Field("currentScoreLabel", &MenuManager::currentScoreLabel, F::Required);
    t.Field("levelProgressLabel", &MenuManager::levelProgressLabel, F::Required);
    t.Field("failScoreLabel", &MenuManager::failScoreLabel, F::Required);
    t.Field("GameStartTimerLabel", &MenuManager::GameStartTimerLabel, F::Required);
    t.Field("GameplayFeedbackLabel", &MenuManager::GameplayFeedbackLabel, F::Required);
    t.Field("CurrencyLabel", &MenuManager::CurrencyLabel, F::Required);
    t.Field("LeaderboardItems", &MenuManager::LeaderboardItems);
    t.Field("winRv", &MenuManager::winRv, F::Required);
    t.Field("gemAnim", &MenuManager::gemAnim, F::Required);
    t.Field("winGemsAmount", &MenuManager::winGemsAmount, F::Required);
    t.Field("turboGauge", &MenuManager::turboGauge);
    t.Field("turboUIGroup", &MenuManager::turboUIGroup, F::Required);
    t.Field("tutorial", &MenuManager::tutorial, F::Required);
    t.Field("SwerveSteerWheel", &MenuManager::SwerveSteerWheel, F::Required);
    t.Field("playerLeaderboardColor", &MenuManager::playerLeaderboardColor);
    t.Field("afterWinView", &MenuManager::afterWinView);
    t.Field("toClose", &MenuManager::toClose);
    t.Method("EnableView", &MenuManager::EnableView);
    t.Method("ShowLoadingScreen", &MenuManager::ShowLoadingScreen);
    t.Method("ShowGameplayFeedback", &MenuManager::ShowGameplayFeedback);
    t.Method("ResetGameplayFeedback", &MenuManager::ResetGameplayFeedback);
    t.Method("UpdateLevelStartLabels", &MenuManager::UpdateLevelStartLabels);
    t.Method("UpdateLevelFailLabels", &MenuManager::UpdateLevelFailLabels);
    t.Method("UpdateInGameLabels", &MenuManager::UpdateInGameLabels);
    t.Method("UpdateInGameGemsLabel", &MenuManager::UpdateInGameGemsLabel);
    t.Method("UpdateMainMenuLabels", &MenuManager::UpdateMainMenuLabels);
    t.Method("OnWinRvTap", &MenuManager::OnWinRvTap);
    t.Method("GiveRewardOnComplete", &MenuManager::GiveRewardOnComplete);
    t.Method("JustAnim", &MenuManager::JustAnim);
    t.Method("DoDelayed", &MenuManager::DoDelayed);
    t.Method("DoDelayedJustAnim", &MenuManager::DoDelayedJustAnim);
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
        {"enemyKillCountLabel", bool(enemyKillCountLabel)},
        {"bestScoreLabel", bool(bestScoreLabel)},
        {"currentScoreLabel", bool(currentScoreLabel)},
        {"levelProgressLabel", bool(levelProgressLabel)},
        {"failScoreLabel", bool(failScoreLabel)},
        {"GameStartTimerLabel", bool(GameStartTimerLabel)},
        {"GameplayFeedbackLabel", bool(GameplayFeedbackLabel)},
        {"CurrencyLabel", bool(CurrencyLabel)},
        {"winRv", bool(winRv)},
        {"gemAnim", bool(gemAnim)},
        {"winGemsAmount", bool(winGemsAmount)},
        {"turboUIGroup", bool(turboUIGroup)},
        {"tutorial", bool(tutorial)},
        {"SwerveSteerWheel", bool(SwerveSteerWheel)},
    };
    std::string field, fault;
    for (const auto& [name, present] : required)
        if (!present && field.empty()) field = name, fault = "the menu needs this view or label";
    for (size_t i = 0; i < LeaderboardItems.size() && field.empty(); ++i) {
        const LeaderboardItem& row = LeaderboardItems[i];
        if (row.parent && row.name && row.reward && row.bg && row.kills) continue;
        field = "LeaderboardItems[" + std::to_string(i) + "]";
        fault = "a results row needs its parent, name, reward, bg and kills";
    }
    if (field.empty()) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field, fault);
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
    // A label without a parent, or whose parent has no Animator, simply doesn't blink.
    if (sky::Transform* parent = label->transform()->parent())
        if (auto* animator = parent->gameObject()->GetComponent<sky::Animator>()) animator->SetTrigger("Blink");
}

// --- views ---------------------------------------------------------------------------------------------

void MenuManager::EnableView(const sky::Ref<sky::GameObject>& view) {
    for (auto* managed : {&mainView, &gameView, &winView, &failView, &settingsView, &loadingScreen, &shopView})
        SetActive(*managed, false);
    if (view) view->SetActive(true);
}

// A shop switched on under an inactive parent counts as closed, and so does a menu without a shop.
bool MenuManager::IsShopOpen() const { return shopView && shopView->activeInHierarchy(); }

void MenuManager::ShowLoadingScreen() {
    // Unlike in EnableView, loadingScreen isn't in this list, so one that is already showing isn't
    // switched off and on again.
    for (auto* managed : {&mainView, &gameView, &winView, &failView, &settingsView, &shopView})
        SetActive(*managed, false);
    SetActive(loadingScreen, true);
}

// --- in-race message and HUD parts ---------------------------------------------------------------------

// The feedback timer lives on the menu's own object (which stays active), so hiding the label cannot stop it.
void MenuManager::ShowGameplayFeedback(const std::string& message, float duration) {
    GameplayFeedbackLabel->text = message;
    GameplayFeedback* feedback = GetComponent<GameplayFeedback>();
    if (!feedback) feedback = GameplayFeedback::Instance();
    if (feedback) feedback->Show(message, duration);
    else sky::Log::Info("MenuManager: no GameplayFeedback in the scene; \"" + message + "\" stays on screen");
}

void MenuManager::ResetGameplayFeedback() {
    if (GameplayFeedback* feedback = GetComponent<GameplayFeedback>()) feedback->Reset();
    GameplayFeedbackLabel->text = " ";
    SetActive(GameplayFeedbackLabel.get(), false);
}

// The gauge takes the place of the wheel and the race position; HideStartingTurboGauge brings both
// back.
void MenuManager::ShowStartingTurboGauge() {
    SetActive(SwerveSteerWheel.get(), false);
    SetActive(turboUIGroup, true);
    SetActive(racePositionLabel.get(), false);
}

void MenuManager::HideStartingTurboGauge() {
    SetActive(SwerveSteerWheel.get(), true);
    SetActive(turboUIGroup, false);
    // ShowStartingTurboGauge doesn't turn the tutorial back on, so it stays hidden if the gauge is
    // shown again.
    SetActive(tutorial, false);
    SetActive(racePositionLabel.get(), true);
}

void MenuManager::HideSteeringWheel() { SetActive(SwerveSteerWheel.get(), false); }

// --- labels --------------------------------------------------------------------------------------------

void MenuManager::UpdateLevelStartLabels() {
    MenuHost* gm = MenuHost::Current();
    const LevelManager* lm = gm ? gm->Levels() : nullptr;
    if (!lm) return;
    currentLevelLabel->text = "Level " + std::to_string(lm->currentLevel);
    currentScoreLabel->text = "SCORE: " + std::to_string(gm->LevelScore());
    levelProgressLabel->SetValue(0);
    if (lm->current) levelProgressLabel->maxValue = float(lm->current->targetScore);
    currentLevelProgLabel->text = std::to_string(lm->currentLevel);
    nextLevelProgLabel->text = std::to_string(int64_t(lm->currentLevel) + 1);  // the counter may be at its limit
}

void MenuManager::UpdateLevelFailLabels() {
    MenuHost* gm = MenuHost::Current();
    if (!gm) return;
    const int32_t score = gm->LevelScore();
    failScoreLabel->text = (score > gm->BestScore() ? "NEW BEST: " : "SCORE: ") + std::to_string(score);
}

// The win flow calls this at a fixed point; the win panel's labels are filled by the win itself.
void MenuManager::UpdateLevelWinLabels() {}

void MenuManager::UpdateInGameLabels() {
    MenuHost* gm = MenuHost::Current();
    const LevelManager* lm = gm ? gm->Levels() : nullptr;
    if (!lm) return;
    currentScoreLabel->text = "SCORE: " + std::to_string(gm->LevelScore());
    currentLevelProgLabel->text = std::to_string(lm->currentLevel);
    nextLevelProgLabel->text = std::to_string(int64_t(lm->currentLevel) + 1);
    levelProgressLabel->SetValue(float(gm->RaceLevelScore()));
}

void MenuManager::UpdateInGameGemsLabel() {
    Blink(CurrencyLabel.get());
    if (MenuHost* gm = MenuHost::Current()) CurrencyLabel->text = std::to_string(gm->Profile().coins);
}

void MenuManager::UpdateMainMenuLabels() {
    if (MenuHost* gm = MenuHost::Current()) bestScoreLabel->text = "BEST: " + std::to_string(gm->BestScore());
}

}  // namespace Olvex
