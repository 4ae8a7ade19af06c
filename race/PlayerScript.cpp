#include "race/PlayerScript.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/CarId.h"
#include "race/FinishPlatform.h"
#include "race/RaceHost.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"

SKY_REGISTER(PlayerScript) {
    t.Field("rig", &PlayerScript::rig);
    t.Field("introBoostFX_right", &PlayerScript::introBoostFX_right);
    t.Field("introBoostFX_left", &PlayerScript::introBoostFX_left);
    t.Field("introBoostFXPlaying", &PlayerScript::introBoostFXPlaying);
    t.Field("carID", &PlayerScript::carID);
    t.Field("carType", &PlayerScript::carType);
    t.Method("SetCarID", &PlayerScript::SetCarID);
    t.Method("GetMaxFOV", &PlayerScript::GetMaxFOV);
    t.Method("GetMinFOV", &PlayerScript::GetMinFOV);
    t.Method("GetCamHeight", &PlayerScript::GetCamHeight);
    t.Method("StartBoostFX", &PlayerScript::StartBoostFX);
    t.Method("StopBoostFX", &PlayerScript::StopBoostFX);
    t.Method("RespawnPlayer", &PlayerScript::RespawnPlayer);
    t.Method("Win", &PlayerScript::StartWin);
}

namespace {

// Field of view limits and follow height of the chase camera per size class; any other class is small.
struct CameraValues {
    float minFov, maxFov, height;
};
CameraValues CameraFor(CarType type) {
    switch (type) {
    case CarType::medium: return {120, 130, 5};
    case CarType::large: return {130, 140, 6};
    default: return {100, 110, 4};
    }
}

}  // namespace

void PlayerScript::Start() {
    rig = GetComponent<sky::Rigidbody>();
    StopBoostFX();
    SetCarID();
}

void PlayerScript::SetCarID() { carID = CarIdFromName(gameObject()->name); }

float PlayerScript::GetMaxFOV() const { return CameraFor(carType).maxFov; }
float PlayerScript::GetMinFOV() const { return CameraFor(carType).minFov; }
float PlayerScript::GetCamHeight() const { return CameraFor(carType).height; }

void PlayerScript::StartBoostFX() {
    if (introBoostFXPlaying) return;
    if (auto* fx = introBoostFX_right.get()) fx->Play();
    if (auto* fx = introBoostFX_left.get()) fx->Play();
    introBoostFXPlaying = true;
}

void PlayerScript::StopBoostFX() {
    if (!introBoostFXPlaying) return;
    if (auto* fx = introBoostFX_right.get()) fx->Stop();
    if (auto* fx = introBoostFX_left.get()) fx->Stop();
    introBoostFXPlaying = false;
}

// ---- triggers -------------------------------------------------------------------------------------------------

void PlayerScript::OnTriggerEnter(sky::Collider& other) {
    RaceHost* host = RaceHost::Current();
    if (!host || !host->IsInGame()) return;
    sky::GameObject* zone = other.gameObject();
    if (zone->CompareTag("FN") && !host->IsLevelFinished()) {
        // A finish without its effects still wins.
        if (auto* finish = zone->GetComponent<FinishPlatform>()) finish->PlayWinFX();
        host->SetLevelFinished();
        StartCoroutine(Win());
    }
    if (zone->CompareTag("Out")) RespawnPlayer();
}

void PlayerScript::OnTriggerStay(sky::Collider& other) {
    // Over the road the car is fully free; in the air it may turn but neither pitch nor roll.
    if (other.gameObject()->CompareTag("Road") && rig) rig->constraints = sky::kConstraintsNone;
}

void PlayerScript::OnTriggerExit(sky::Collider& other) {
    if (other.gameObject()->CompareTag("Road") && rig) rig->constraints = sky::kFreezeRotationX | sky::kFreezeRotationZ;
}

// ---- finish ---------------------------------------------------------------------------------------------------

void PlayerScript::AddFinishBonuses() {
    RaceHost* host = RaceHost::Current();
    int32_t& score = host->RaceLevelScore();
    score += kFinishBonus;
    RaceManager* race = RaceManager::Instance();
    const int32_t position = race ? race->playerPos : 0;
    if (position == 1) score += kFirstPlaceBonus;
    else if (position == 2) score += kSecondPlaceBonus;
    else if (position == 3) score += kThirdPlaceBonus;
    // Two knock-outs or more multiply the whole score; a single one does not.
    const int32_t kills = race ? race->AIkillCount : 0;
    if (kills >= 2) score *= kills;
    host->ShowLevelScore();
}

sky::Coroutine PlayerScript::Win() {
    // The bonuses use the position and knock-outs of the moment the car crosses the line.
    AddFinishBonuses();
    co_await sky::WaitForSeconds(1);
    // AI cars still race during the wait: a level failed meanwhile is not won.
    RaceHost* host = RaceHost::Current();
    if (!host || !host->IsInGame()) co_return;
    host->WinGameAtCurrentLevel();
    sky::AudioListener::SetPause(true);
}

// ---- respawn --------------------------------------------------------------------------------------------------

void PlayerScript::RespawnPlayer() {
    sky::WaypointContainer* track = sky::WaypointContainer::Find();
    auto* controller = GetComponent<VehicleController>();
    // The respawn waypoint (order k stands at list index k - 1) or, before the first checkpoint, the first one.
    const int32_t index = controller ? std::max(0, controller->respawnPoint - 1) : 0;
    if (!track || track->count() == 0 || !track->waypoints.front() || !controller || !rig || index >= track->count() ||
        !track->waypoints[size_t(index)]) {
        sky::Log::Info("RespawnPlayer: no track waypoints to respawn at; the car stays where it is");
        return;
    }
    sky::Vec3 at = track->waypoints.front()->transform()->position();
    sky::Vec3 lookAt(0);
    if (auto* finish = sky::FindObjectOfType<FinishPlatform>()) lookAt = finish->transform()->position();
    for (auto& ref : track->waypoints) {
        sky::Vexa_TrackPoint* wp = ref.get();
        if (!wp) continue;
        if (wp->order == controller->respawnPoint) at = wp->transform()->position();
        if (wp->order == controller->respawnPoint + 1) lookAt = wp->transform()->position();
    }
    sky::Rigidbody* body = rig.get();
    body->SetVelocity(sky::Vec3(0));
    body->constraints = sky::kConstraintsNone;
    body->isKinematic = true;
    sky::Transform* t = transform();
    t->SetPosition(at);
    // Only the yaw of the look: the car stands level. Looking at its own spot keeps its heading.
    const sky::Vec3 flat(lookAt.x - at.x, 0, lookAt.z - at.z);
    float yaw = t->eulerAngles().y;
    if (glm::length(flat) > 1e-4f) yaw = glm::degrees(std::atan2(flat.x, flat.z));
    t->SetEulerAngles(sky::Vec3(0, yaw, 0));
    t->SetPosition(at + sky::Vec3(0, kRespawnDrop, 0));
    body->isKinematic = false;
}
