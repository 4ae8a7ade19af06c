#include "race/Vexa_Waypoint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/AIDriver.h"
#include "race/Checkpoint.h"
#include "race/GameplayFeedback.h"
#include "race/VehicleController.h"

SKY_REGISTER(Vexa_Waypoint) {
    t.Base<sky::Vexa_TrackPoint>();
    t.Field("checkPointTrigger", &Vexa_Waypoint::checkPointTrigger);
    t.Field("checkPoint", &Vexa_Waypoint::checkPoint);
    t.Field("useAsRespawnPoint", &Vexa_Waypoint::useAsRespawnPoint);
    t.Field("AITeleportAvailable", &Vexa_Waypoint::AITeleportAvailable);
    t.Method("TeleportAI", &Vexa_Waypoint::TeleportAI);
    t.Method("IsPointRenderedByCamera", &Vexa_Waypoint::IsPointRenderedByCamera);
}

namespace {
VehicleController* PlayerCar() {
    sky::VehicleRegistry* registry = sky::VehicleRegistry::Instance();
    return registry ? dynamic_cast<VehicleController*>(registry->activePlayerVehicle.get()) : nullptr;
}
}  // namespace

void Vexa_Waypoint::Start() {
    sky::GameObject* child = sky::Engine::Current().CreateObject("Checkpoint");
    child->transform()->SetParent(transform(), false);  // at the waypoint, with its rotation and scale
    child->layer = sky::Physics::kIgnoreRaycastLayer;
    child->AddComponent<Checkpoint>()->parentWaypoint = this;
    checkPoint = child;

    sky::WaypointContainer* track = sky::WaypointContainer::Find();
    if (!track)
        sky::Log::Info("checkpoint of " + gameObject()->Path() + ": no waypoint container, box of default width");
    auto* box = child->AddComponent<sky::BoxCollider>();
    checkPointTrigger = box;
    box->size =
        sky::Vec3(track ? track->roadWidth : sky::WaypointContainer().roadWidth, kCheckpointHeight, kCheckpointDepth);
    box->center = sky::Vec3(0, kCheckpointHeight / 2, 0);
    // Across the road, facing the next waypoint (the last one keeps its own rotation).
    if (track) {
        for (const auto& ref : track->waypoints)
            if (sky::Vexa_TrackPoint* next = ref.get(); next && next->order == order + 1)
                child->transform()->LookAt(next->transform()->position());
    }
    box->isTrigger = true;
}

void Vexa_Waypoint::OnTriggerEnter(sky::Collider& other) {
    // Only the car's own colliders count, not those of its children.
    auto* car = other.gameObject()->GetComponent<VehicleController>();
    if (!car) return;
    car->raceProgress = order;  // also backwards through an earlier checkpoint: the car drops back

    if (car->CompareTag("AI")) {
        VehicleController* player = PlayerCar();
        if (player && player->raceProgress > car->raceProgress + kTeleportLead &&
            sky::Random::Range(0, 100) > kTeleportChance)
            TeleportAI(car);
    }
    if (useAsRespawnPoint && car->CompareTag("Player")) {
        if (order > car->respawnPoint + 1) {
            if (GameplayFeedback* feedback = GameplayFeedback::Instance())
                feedback->Show("Shortcut!", kShortcutSeconds);
        }
        car->respawnPoint = order;
    }
}

void Vexa_Waypoint::TeleportAI(const sky::Ref<VehicleController>& aiCar) {
    VehicleController* player = PlayerCar();
    sky::WaypointContainer* track = sky::WaypointContainer::Find();
    if (!aiCar || !player || !track) return;
    const int32_t p = player->raceProgress;
    const int32_t n = track->count();
    // The zone: the waypoint before the player's last checkpoint; the target: that checkpoint.
    const int32_t zoneIndex = p - 2, targetIndex = p - 1;
    if (zoneIndex < 0 || targetIndex >= n) return;
    auto* zone = dynamic_cast<Vexa_Waypoint*>(track->waypoints[size_t(zoneIndex)].get());
    if (!zone) return;  // destroyed: nothing to say
    const sky::Vec3 zonePos = zone->transform()->position();
    if (IsPointRenderedByCamera(zonePos)) {
        sky::Log::Info("Camera rendering AI teleport zone");
        return;
    }
    if (zoneIndex >= n - 3) {
        sky::Log::Info("AI teleport zone is out of allowed range");
        return;
    }
    if (!zone->AITeleportAvailable) {
        sky::Log::Info("AI teleport zone is used by another AI");
        return;
    }
    sky::Vexa_TrackPoint* target = track->waypoints[size_t(targetIndex)].get();
    if (!target) return;
    const sky::Vec3 targetPos = target->transform()->position();
    sky::Vec3 pos = (zonePos + targetPos) * 0.5f;
    const sky::Vec3 to = targetPos - pos;
    const float yaw = glm::degrees(std::atan2(to.x, to.z));  // facing the target, level
    pos.y += kTeleportLift;
    aiCar->transform()->SetPositionAndRotation(pos, sky::EulerToQuat(sky::Vec3(0, yaw, 0)));
    if (auto* driver = aiCar->GetComponent<AIDriver>()) driver->TeleportAI(target, zoneIndex, pos);
    zone->AITeleportAvailable = false;  // one AI car per zone and race
}

bool Vexa_Waypoint::IsPointRenderedByCamera(sky::Vec3 pt) const {
    sky::VehicleRegistry* registry = sky::VehicleRegistry::Instance();
    sky::Vexa_ChaseCamera* rig = registry ? registry->activePlayerCamera.get() : nullptr;
    const sky::Camera* camera = rig ? rig->GetComponentInChildren<sky::Camera>() : nullptr;
    if (!camera) return false;  // no camera: nothing is seen
    const sky::Vec3 v = camera->WorldToViewportPoint(pt);
    return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1 && v.z > 0;
}
