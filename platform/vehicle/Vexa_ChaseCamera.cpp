#include "platform/vehicle/Vexa_ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_CarController.h"

namespace sky {

SKY_REGISTER(Vexa_ChaseCamera) {
    t.Order(100);  // after the cars moved
    t.Field("target", &Vexa_ChaseCamera::target);
    t.Field("distance", &Vexa_ChaseCamera::distance);
    t.Field("height", &Vexa_ChaseCamera::height);
    t.Field("heightDamping", &Vexa_ChaseCamera::heightDamping);
    t.Field("rotationDamping", &Vexa_ChaseCamera::rotationDamping);
    t.Field("lookAtHeight", &Vexa_ChaseCamera::lookAtHeight);
    t.Field("minimumFOV", &Vexa_ChaseCamera::minimumFOV);
    t.Field("maximumFOV", &Vexa_ChaseCamera::maximumFOV);
    t.Field("fovTopSpeed", &Vexa_ChaseCamera::fovTopSpeed);
    t.Field("fovDamping", &Vexa_ChaseCamera::fovDamping);
    t.Field("fieldOfView", &Vexa_ChaseCamera::fieldOfView);
}

namespace {
// Frame-rate independent smoothing factor for a rate in 1/s.
float Smooth(float rate, float dt) { return 1 - std::exp(-rate * dt); }

// fmod leaves the difference within -360..360, so one correction is enough to get the short way
// round: from 350 to 10 gives -340, then 20.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}
}  // namespace

GameObject* Vexa_ChaseCamera::ResolveTarget() {
    if (GameObject* t = target.get()) return t;
    if (Vexa_CarController* car = VehicleRegistry::Instance()->activePlayerVehicle.get()) return car->gameObject();
    return nullptr;
}

void Vexa_ChaseCamera::LateUpdate() { Follow(Time::deltaTime(), !placed_); }

void Vexa_ChaseCamera::SnapToTarget() { Follow(0, true); }

void Vexa_ChaseCamera::Follow(float dt, bool snap) {
    GameObject* t = ResolveTarget();
    if (!t) return;
    Transform* tt = t->transform();
    const Vec3 pos = tt->position();
    const Vec3 fwd = tt->forward();
    const float wantYaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    const float wantY = pos.y + height;
    if (snap) {
        yaw_ = wantYaw;
        y_ = wantY;
        placed_ = true;
    } else {
        yaw_ += DeltaAngle(yaw_, wantYaw) * Smooth(rotationDamping, dt);
        y_ += (wantY - y_) * Smooth(heightDamping, dt);
    }
    const float r = glm::radians(yaw_);
    const Vec3 back(-std::sin(r) * distance, 0, -std::cos(r) * distance);
    Transform* self = transform();
    self->SetPosition(Vec3(pos.x + back.x, y_, pos.z + back.z));
    self->LookAt(pos + Vec3(0, lookAtHeight, 0));

    targetSpeed = 0;
    Vexa_CarController* car = targetCar_.get();
    if (!car || car->gameObject() != t) targetCar_ = car = t->GetComponent<Vexa_CarController>();
    if (car) targetSpeed = car->speed;
    else if (auto* body = t->GetComponent<Rigidbody>()) targetSpeed = glm::length(body->velocity()) * 3.6f;
    const float k = std::clamp(targetSpeed / std::max(1.0f, fovTopSpeed), 0.0f, 1.0f);
    const float wantFov = minimumFOV + (maximumFOV - minimumFOV) * k;
    fieldOfView = snap ? wantFov : fieldOfView + (wantFov - fieldOfView) * Smooth(fovDamping, dt);
    if (!camera_) camera_ = GetComponentInChildren<Camera>(true);
    if (Camera* cam = camera_.get()) cam->fieldOfView = fieldOfView;
    AfterFollow(targetSpeed);
}

}  // namespace sky
