#include "race/RaceManager.h"

#include <algorithm>
#include <string_view>

#include "platform/core/DataError.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "race/GameplayFeedback.h"
#include "race/VehicleController.h"

namespace {
constexpr float kFeedbackSeconds = 1.5f;  // how long "Enemy Kill!" stays up, seconds of game time
}  // namespace

SKY_REGISTER(RaceManager) {
    t.Field("aiIdentities", &RaceManager::aiIdentities);
    t.Field("raceCars", &RaceManager::raceCars);
    t.Field("playerPos", &RaceManager::playerPos);
    t.Field("AIkillCount", &RaceManager::AIkillCount);
    t.Field("AI_prefabs", &RaceManager::AI_prefabs);
    t.Field("racePositionLabel", &RaceManager::racePositionLabel);
    t.Field("enemyKillCountLabel", &RaceManager::enemyKillCountLabel);
    t.Method("GetRandomAiIdentity", &RaceManager::GetRandomAiIdentity);
    t.Method("UpdateLeaderBoard", &RaceManager::UpdateLeaderBoard);
    t.Method("AddEnemyKillCount", &RaceManager::AddEnemyKillCount);
}

namespace {

// True when the template's root object carries a component of the given type.
bool RootCarries(const sky::Template& prefab, std::string_view type) {
    const sky::Json& root = prefab.tree();
    const sky::Json* components = root.is_object() && root.contains("components") ? &root["components"] : nullptr;
    if (!components || !components->is_array()) return false;
    for (const sky::Json& c : *components)
        if (c.is_object() && c.value("type", "") == type) return true;
    return false;
}

}  // namespace

void RaceManager::Awake() {
    std::string field, fault;
    if (!racePositionLabel) field = "racePositionLabel", fault = "the race needs this label";
    else if (!enemyKillCountLabel) field = "enemyKillCountLabel", fault = "the race needs this label";
    for (size_t i = 0; i < AI_prefabs.size() && fault.empty(); ++i) {
        const sky::TemplateRef& prefab = AI_prefabs[i].prefab;
        if (prefab && RootCarries(*prefab, "AIDriver")) continue;
        field = "AI_prefabs[" + std::to_string(i) + "].prefab";
        // The roster reads each template's size class from its AI driver.
        fault = prefab ? prefab->assetPath + " is not an AI car: its root object has no AIDriver"
                       : "every AI car slot needs its template";
    }
    if (fault.empty()) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), field, fault);
}

void RaceManager::Start() {
    AIkillCount = 0;
    if (enemyKillCountLabel) enemyKillCountLabel->text = std::to_string(AIkillCount);
}

void RaceManager::Update() {
    if (sky::Time::frameCount() % 2 == 0) UpdateLeaderBoard();
}

AiIdentitiy RaceManager::GetRandomAiIdentity() {
    if (aiIdentities.empty()) {
        sky::Log::Info("RaceManager: no AI identity left in the pool; this racer goes without a name and flag");
        return {};
    }
    const size_t i = size_t(sky::Random::Range(0, int(aiIdentities.size())));
    AiIdentitiy drawn = std::move(aiIdentities[i]);
    aiIdentities.erase(aiIdentities.begin() + std::ptrdiff_t(i));
    return drawn;
}

void RaceManager::ReturnAiIdentity(AiIdentitiy identity) {
    if (identity.name.empty() && !identity.flag) return;
    aiIdentities.push_back(std::move(identity));
}

void RaceManager::UpdateLeaderBoard() {
    // A car destroyed since "GO!" (its reference reads empty) is no longer in the race.
    std::erase_if(raceCars, [](const sky::Ref<VehicleController>& car) { return !car; });
    // An insertion sort: stable, so cars at equal progress keep their order from one ranking to the next, in
    // place with no buffer, and next to free on a handful of cars that are nearly always already in order.
    auto behind = [](const sky::Ref<VehicleController>& a, const sky::Ref<VehicleController>& b) {
        return a->raceProgress < b->raceProgress;
    };
    for (auto car = raceCars.begin(); car != raceCars.end(); ++car)
        std::rotate(std::upper_bound(raceCars.begin(), car, *car, behind), car, std::next(car));
    for (size_t i = 0; i < raceCars.size(); ++i)
        if (raceCars[i]->CompareTag("Player")) playerPos = int32_t(raceCars.size() - i);
    if (racePositionLabel) racePositionLabel->text = PositionText(playerPos);
}

void RaceManager::AddEnemyKillCount() {
    ++AIkillCount;
    if (enemyKillCountLabel) enemyKillCountLabel->text = "x" + std::to_string(AIkillCount);
    if (GameplayFeedback* feedback = GameplayFeedback::Instance()) feedback->Show("Enemy Kill!", kFeedbackSeconds);
}

std::string RaceManager::PositionText(int32_t position) {
    const char* suffix = position == 1 ? "st" : position == 2 ? "nd" : position == 3 ? "rd" : "th";
    return std::to_string(position) + suffix;
}
