#include "race/VehicleController.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "race/AIDriver.h"
#include "race/ChaseCamera.h"
#include "race/GameplayFeedback.h"
#include "race/PlayerScript.h"
#include "race/RaceHost.h"
#include "race/TouchBrakeRule.h"
#include "race/TurboGaugeTapper.h"

SKY_REGISTER(VehicleController) {
    t.Base<sky::Vexa_CarController>();
    t.Field("isPlayerInBreakZone", &VehicleController::isPlayerInBreakZone);
    t.Field("RaceID", &VehicleController::RaceID);
    t.Field("raceProgress", &VehicleController::raceProgress);
    t.Field("respawnPoint", &VehicleController::respawnPoint);
    t.Field("forceBreak", &VehicleController::forceBreak);
    t.Field("finishBrake", &VehicleController::finishBrake);
    t.Field("playerScript", &VehicleController::playerScript);
    t.Field("playerCam", &VehicleController::playerCam);
    t.Field("turboUI", &VehicleController::turboUI);
    t.Method("AdjustCarCamera", &VehicleController::AdjustCarCamera);
    t.Method("IsSpecialBreakControlActive", &VehicleController::IsSpecialBreakControlActive);
}

namespace {
bool InGame() {
    RaceHost* host = RaceHost::Current();
    return host && host->IsInGame();
}
}  // namespace

void VehicleController::Awake() {
    sky::Vexa_CarController::Awake();
    if (!isPlayerVehicle()) return;
    playerScript = GetComponent<PlayerScript>();
    playerCam = sky::FindObjectOfType<ChaseCamera>();
    AdjustCarCamera();
    // The player's touch controls brake in brake zones.
    sky::Vexa_InputManager::Instance().SetTouchRule(TouchBrakeRule);
}

void VehicleController::AdjustCarCamera() {
    PlayerScript* script = playerScript.get();
    ChaseCamera* cam = playerCam.get();
    if (!script || !cam) return;
    cam->minimumFOV = script->GetMinFOV();
    cam->maximumFOV = script->GetMaxFOV();
    cam->height = script->GetCamHeight();
    // It looks nearly level over the car, aiming a little below its follow height: on a tall portrait screen
    // with these wide fields of view that puts the car in the lower third (above the on-screen wheel) and the
    // road ahead in the middle, and keeps the road just behind the car (and the cars there) out of the picture.
    cam->lookAtHeight = script->GetCamHeight() * kCameraAimHeight;
}

bool VehicleController::IsSpecialBreakControlActive() const { return isPlayerInBreakZone && speed > kBreakZoneSpeed; }

// ---- frozen start ---------------------------------------------------------------------------------------------

void VehicleController::Update() {
    // Until "GO!" a car that stands on all its wheels is held where it stands.
    if (!InGame() && rigid && AllWheelsGrounded()) rigid->isKinematic = true;
}

bool VehicleController::PhysicsGate() { return InGame(); }

// ---- inputs and boost -----------------------------------------------------------------------------------------

void VehicleController::AdjustInputs() {
    // Past the finish every car stops: touch controls hold the throttle at 1, and the brake alone never stops a
    // raycast car against full drive, so the throttle goes too.
    if (finishBrake) {
        inputs.brakeInput = 1;
        inputs.throttleInput = 0;
    }
    if (forceBreak) inputs.boostInput = 1;
}

void VehicleController::BoostStep(float dt) {
    if (!isPlayerVehicle()) {
        sky::Vexa_CarController::BoostStep(dt);
        return;
    }
    if (settings.useBoost) StartBoostStep(dt);
}

void VehicleController::StartBoostStep(float dt) {
    RaceHost* host = RaceHost::Current();
    TurboGaugeTapper* gauge = host ? host->TurboGauge() : nullptr;
    isBoosting = gauge && gauge->IsTurboActive() && boost > kBoostMinReserve;
    PlayerScript* script = playerScript.get();
    if (isBoosting) {
        boost = std::max(0.0f, boost - settings.boostConsumption * dt);
        timeSinceBoost = 0;
        if (!turboUI) {
            turboUI = true;
            if (GameplayFeedback* feedback = GameplayFeedback::Instance())
                feedback->Show("Perfect Start!", kPerfectStartSeconds);
            host->RaceLevelScore() += kPerfectStartBonus;
            host->ShowLevelScore();
        }
        if (script) script->StartBoostFX();
        MoveCameraFov(kBoostFovWidening, dt);
        StartBoostSound();
        return;
    }
    if (boost < kBoostMaxReserve && timeSinceBoost > kBoostFxHold && script) script->StopBoostFX();
    MoveCameraFov(0, dt);
    timeSinceBoost += dt;
    if (boostSoundPlaying()) {
        StopBoostSound();
        PlayBlowOff();
    }
}

void VehicleController::MoveCameraFov(float widen, float dt) {
    ChaseCamera* cam = playerCam.get();
    PlayerScript* script = playerScript.get();
    if (!cam || !script) return;
    const float k = std::min(1.0f, kFovRate * dt);
    cam->minimumFOV += (script->GetMinFOV() + widen - cam->minimumFOV) * k;
    cam->maximumFOV += (script->GetMaxFOV() + widen - cam->maximumFOV) * k;
}

// ---- contacts -------------------------------------------------------------------------------------------------

void VehicleController::OnImpact(const sky::Collision& collision) {
    sky::GameObject* other = collision.rigidbody ? collision.rigidbody->gameObject() : collision.gameObject;
    if (isPlayerVehicle() && other && other->CompareTag("AI") && !collision.contacts.empty()) {
        const sky::Vec3 toContact = collision.contacts.front().point - transform()->position();
        const float length = glm::length(toContact);
        // A contact at the car's own origin gives no direction: no push rather than a NaN force.
        if (collision.rigidbody && length > 1e-5f) collision.rigidbody->AddForce(toContact / length * kHitForce);
        if (auto* ai = other->GetComponent<AIDriver>()) ai->HitByPlayer();
    }
    sky::Vexa_CarController::OnImpact(collision);
}

void VehicleController::OnTriggerEnter(sky::Collider& other) {
    sky::GameObject* zone = other.gameObject();
    if (zone->CompareTag("FN")) finishBrake = true;
    if (isPlayerVehicle() && zone->CompareTag("PlayerBreakZone")) isPlayerInBreakZone = true;
}

void VehicleController::OnTriggerExit(sky::Collider& other) {
    if (isPlayerVehicle() && other.gameObject()->CompareTag("PlayerBreakZone")) isPlayerInBreakZone = false;
}
