#include "platform/vehicle/Vexa_CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/Vexa_InputSource.h"
#include "platform/vehicle/Vexa_Wheel.h"

namespace sky {

SKY_REGISTER(Vexa_CarController) {
    t.Field("settings", &Vexa_CarController::settings);
    t.Field("rigid", &Vexa_CarController::rigid);
    t.Field("canControl", &Vexa_CarController::canControl);
    t.Field("inputs", &Vexa_CarController::inputs);
    t.Field("speed", &Vexa_CarController::speed);
    t.Field("forwardSpeed", &Vexa_CarController::forwardSpeed);
    t.Field("boost", &Vexa_CarController::boost);
    t.Field("isBoosting", &Vexa_CarController::isBoosting);
    t.Field("timeSinceBoost", &Vexa_CarController::timeSinceBoost);
    t.Field("currentGear", &Vexa_CarController::currentGear);
}

namespace {

constexpr float kMsToKmh = 3.6f;
// A pedal counts as pressed past this (reverse, the brake-from-motion latch).
constexpr float kPedalPressed = 0.1f;
// The throttle counts as released below this (the rest hold, neutral gear).
constexpr float kThrottleReleased = 0.05f;
// Forward speed below which the brake pedal backs the car up instead of braking, km/h.
constexpr float kReverseBelowSpeed = 2;
// The boost button counts as held past this.
constexpr float kBoostPressed = 0.5f;
// Braking force per kilogram of car that holds a parked car on the steepest road, N/kg.
constexpr float kRestHoldBrakePerKg = 6;
// Downforce and the stability assist act only with at least this many wheels on the road.
constexpr int kWheelsForGrip = 2;
// Roll and pitch damping per unit of stabilityAssist, 1/s.
constexpr float kRollDampingRate = 8;
// Righting acceleration per unit of stabilityAssist, 1/s^2 per radian of lean.
constexpr float kRightingStrength = 4;
// Gears spread evenly over the top speed, for sounds and the gear display only.
constexpr int kForwardGears = 5;
constexpr float kIdleRpm = 800;
constexpr float kRpmSpan = 6200;  // idle to the top of each gear

float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

Vexa_CarController::Vexa_CarController() = default;

Vexa_CarController::~Vexa_CarController() = default;

void Vexa_CarController::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    wheels_ = gameObject()->GetComponentsInChildren<Vexa_Wheel>(true);
    boost = settings.boostReserve;
}

void Vexa_CarController::Start() { SetupCamera(); }

void Vexa_CarController::SetupCamera() {
    if (!isPlayerVehicle()) return;
    VehicleRegistry* registry = VehicleRegistry::Instance();
    registry->activePlayerVehicle = this;
    Vexa_ChaseCamera* cam = registry->activePlayerCamera.get();
    if (!cam) {
        cam = FindObjectOfType<Vexa_ChaseCamera>();
        registry->activePlayerCamera = cam;
    }
    if (cam) cam->target = gameObject();
}

bool Vexa_CarController::isPlayerVehicle() const { return CompareTag("Player"); }

void Vexa_CarController::OnDisable() { vehicle_.Drop(wheels_); }

int Vexa_CarController::GroundedWheelCount() const {
    int n = 0;
    for (auto* w : wheels_)
        n += w->grounded ? 1 : 0;
    return n;
}

bool Vexa_CarController::AllWheelsGrounded() const {
    return !wheels_.empty() && GroundedWheelCount() == int(wheels_.size());
}

Vexa_InputSource* Vexa_CarController::ActiveInputSource() const {
    if (isPlayerVehicle()) {
        if (Vexa_InputSource* replay = Vexa_InputManager::Instance().playerReplay()) return replay;
    }
    if (source_) return source_;
    if (isPlayerVehicle()) return &Vexa_InputManager::Instance().PlayerDriver();
    return nullptr;
}

// ---- physics step ---------------------------------------------------------------------------------------------

void Vexa_CarController::FixedUpdate() {
    vehicle_.ReadWheels(wheels_);  // contacts found by the last step
    // The vehicle exists even while the gate is shut: a held car still feels the road under its wheels.
    if (!vehicle_.Ensure(rigid.get(), transform(), wheels_)) return;
    if (!PhysicsGate()) {
        vehicle_.CutEngine(wheels_);
        return;
    }
    const float dt = Time::fixedDeltaTime();
    ReadInputs(dt);
    Drive(dt);
}

void Vexa_CarController::ReadInputs(float dt) {
    Vexa_InputSource* source = ActiveInputSource();
    inputs = source ? source->ReadInputs(*this, dt) : Vexa_Inputs{};
    if (isPlayerVehicle()) Vexa_InputManager::Instance().PlayerInputsRead(inputs);
    AdjustInputs();
    // The boost only works with the reserve to pay for it and the throttle held.
    if (boost < kBoostMinReserve || inputs.throttleInput < kBoostMinThrottle) inputs.boostInput = 0;
    if (!canControl) inputs = Vexa_Inputs{};
}

void Vexa_CarController::Drive(float dt) {
    Rigidbody* body = rigid.get();
    Vec3 v = body->velocity();
    // Ground speed: on the road the velocity along the car's up axis is the springs' work (it also holds the
    // impulse that cancels the next step's gravity), not travel.
    if (GroundedWheelCount() > 0) v -= transform()->up() * glm::dot(v, transform()->up());
    const float speedMs = glm::length(v);
    speed = speedMs * kMsToKmh;
    forwardSpeed = glm::dot(v, transform()->forward()) * kMsToKmh;
    BoostStep(dt);
    ApplySteering(dt);
    ApplyEngineAndBrakes(dt, speedMs);
    ApplyBalance(dt, speedMs);
    UpdateGearAndRpm();
}

void Vexa_CarController::ApplySteering(float dt) {
    const float want = std::clamp(inputs.steerInput, -1.0f, 1.0f) * settings.SteerLockAt(forwardSpeed);
    steerAngle_ = MoveTowards(steerAngle_, want, settings.steerRate * dt);
    for (auto* w : wheels_) {
        w->steerAngle = w->steer ? steerAngle_ : 0;
        vehicle_.SetSteering(*w, w->steerAngle);
    }
}

void Vexa_CarController::ApplyEngineAndBrakes(float dt, float speedMs) {
    const Vexa_CarSettings& s = settings;
    const float throttle = std::clamp(inputs.throttleInput, 0.0f, 1.0f);
    const float brake = std::clamp(inputs.brakeInput, 0.0f, 1.0f);
    const float handbrake = std::clamp(inputs.handbrakeInput, 0.0f, 1.0f);
    int driven = 0, handbraked = 0;
    for (auto* w : wheels_) {
        driven += w->power ? 1 : 0;
        handbraked += w->handbrake ? 1 : 0;
    }

    // Brake pressed at (near) a standstill with no throttle: reverse. A brake that was already held while the
    // car rolled forward only stops it and then holds it (a finish-line brake must not back the car up).
    if (brake <= kPedalPressed) brakeFromMotion_ = false;
    else if (forwardSpeed > kReverseBelowSpeed) brakeFromMotion_ = true;
    const bool reversing =
        brake > kPedalPressed && throttle < kPedalPressed && forwardSpeed < kReverseBelowSpeed && !brakeFromMotion_;
    float drive = 0;
    float brakeTotal = 0;
    if (reversing) {
        drive = forwardSpeed > -s.maxReverseSpeed ? -s.reverseForce * brake : 0;
    } else {
        const float top = s.maxSpeed + (isBoosting ? s.boostSpeedBonus : 0);
        const float x = std::max(0.0f, forwardSpeed) / std::max(1.0f, top);
        // Torque curve: full pull from rest, fading to nothing at the top speed.
        const float curve = std::clamp(1 - x * x, 0.0f, 1.0f);
        drive = throttle * s.maxEngineForce * curve + (isBoosting && x < 1 ? s.boostForce : 0);
        brakeTotal = brake * s.brakeForce;
        if (brake > throttle) drive = 0;  // Bullet ignores a wheel's brake while it drives
    }
    // Parked: no throttle and almost still, the brakes hold the car so it neither creeps nor shakes.
    const bool holding = !reversing && throttle < kThrottleReleased && speedMs < s.restHoldSpeed && AllWheelsGrounded();
    if (holding) {
        brakeTotal = std::max(brakeTotal, rigid->mass * kRestHoldBrakePerKg);
        HoldStill();
    }

    const int brakeWheels = std::max<int>(1, int(wheels_.size()));
    for (auto* w : wheels_) {
        float wheelBrake = brakeTotal / float(brakeWheels);
        float grip = w->grip;
        if (w->handbrake && handbrake > 0) {
            wheelBrake += handbrake * s.handbrakeForce / float(std::max(1, handbraked));
            grip *= 1 - (1 - s.handbrakeGrip) * handbrake;
        }
        const float force = w->power && driven > 0 ? drive / float(driven) : 0;
        // Bullet's brake is the largest rolling impulse per step.
        vehicle_.SetWheel(*w, force, wheelBrake * dt, grip);
    }
}

void Vexa_CarController::HoldStill() {
    // Bullet's wheels push back only after a step has moved the car, so a car on a slope would creep a little
    // every step. Held, the tyres' static friction takes the slope's pull and the last slow drift away.
    Rigidbody* body = rigid.get();
    if (body->isKinematic) return;
    Vec3 n(0);
    for (auto* w : wheels_)
        n += w->groundNormal;
    if (glm::length(n) < 1e-3f) return;
    n = glm::normalize(n);
    const Vec3 g = Physics::gravity();
    body->AddForce(-(g - n * glm::dot(g, n)) * body->mass);
    const Vec3 v = body->velocity();
    body->SetVelocity(n * glm::dot(v, n));
}

void Vexa_CarController::ApplyBalance(float dt, float speedMs) {
    const Vexa_CarSettings& s = settings;
    Rigidbody* body = rigid.get();
    if (body->isKinematic) return;
    Transform* t = transform();
    const Vec3 up = t->up();
    const int grounded = GroundedWheelCount();

    if (grounded >= kWheelsForGrip && s.downforce > 0) body->AddForce(-up * (s.downforce * speedMs * speedMs));

    // Anti-roll bars between the left and right wheel of each axle (wheels listed in pairs, left first).
    if (s.antiRoll > 0) {
        for (size_t i = 0; i + 1 < wheels_.size(); i += 2) {
            Vexa_Wheel* l = wheels_[i];
            Vexa_Wheel* r = wheels_[i + 1];
            const float f = (l->extension - r->extension) * s.antiRoll;
            if (l->grounded) body->AddForceAtPosition(-up * f, l->transform()->position());
            if (r->grounded) body->AddForceAtPosition(up * f, r->transform()->position());
        }
    }

    // Stability assist: on the road, roll and pitch rates are damped and the yaw rate is capped, so hard turns
    // neither tip the car nor spin it; in the air it slowly turns back upright.
    if (s.stabilityAssist > 0) {
        const Quat rot = t->rotation();
        Vec3 w = glm::inverse(rot) * body->angularVelocity();
        if (grounded >= kWheelsForGrip) {
            const float keep = std::max(0.0f, 1 - s.stabilityAssist * kRollDampingRate * dt);
            w.x *= keep;
            w.z *= keep;
            w.y = std::clamp(w.y, -s.maxYawRate, s.maxYawRate);
            body->SetAngularVelocity(rot * w);
        }
        // Righting torque toward upright, stronger the further the car leans.
        const Vec3 axis = glm::cross(up, kUp);
        body->AddTorque(axis * (s.stabilityAssist * kRightingStrength), ForceMode::Acceleration);
    }
}

void Vexa_CarController::UpdateGearAndRpm() {
    const float band = std::max(1.0f, settings.maxSpeed) / kForwardGears;
    const float ahead = std::max(0.0f, forwardSpeed);
    if (forwardSpeed < -1) currentGear = -1;
    else if (speed < 1 && inputs.throttleInput < kThrottleReleased) currentGear = 0;
    else currentGear = 1 + std::min(kForwardGears - 1, int(ahead / band));
    const float inGear =
        currentGear > 0 ? (ahead - band * float(currentGear - 1)) / band : std::abs(forwardSpeed) / band;
    engineRPM = kIdleRpm + kRpmSpan * std::clamp(inGear, 0.0f, 1.0f);
}

// ---- boost ----------------------------------------------------------------------------------------------------

void Vexa_CarController::BoostStep(float dt) {
    const bool want = settings.useBoost && inputs.boostInput > kBoostPressed && boost > kBoostMinReserve;
    isBoosting = want;
    if (want) {
        boost = std::max(0.0f, boost - settings.boostConsumption * dt);
        timeSinceBoost = 0;
        StartBoostSound();
        return;
    }
    if (boostSoundPlaying_) {
        StopBoostSound();
        PlayBlowOff();
    }
    timeSinceBoost += dt;
    if (settings.boostRegeneration > 0 && timeSinceBoost > settings.boostRegenerationDelay)
        boost = std::min(kBoostMaxReserve, boost + settings.boostRegeneration * dt);
}

void Vexa_CarController::StartBoostSound() {
    if (boostSoundPlaying_) return;
    boostSoundPlaying_ = true;
    if (onBoostSound) onBoostSound(true);
}

void Vexa_CarController::StopBoostSound() {
    if (!boostSoundPlaying_) return;
    boostSoundPlaying_ = false;
    if (onBoostSound) onBoostSound(false);
}

void Vexa_CarController::PlayBlowOff() {
    if (blowOffClipCount <= 0 || !onBlowOff) return;
    onBlowOff(Random::Range(0, blowOffClipCount));
}

// ---- contacts -------------------------------------------------------------------------------------------------

void Vexa_CarController::OnCollisionEnter(const Collision& collision) {
    if (collision.relativeSpeed() >= settings.minimumCollisionForce) OnImpact(collision);
}

void Vexa_CarController::OnImpact(const Collision& collision) {
    if (onImpactEffect) onImpactEffect(collision, collision.relativeSpeed());
}

}  // namespace sky
