#include "platform/vehicle/Vexa_CarController.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/Vexa_Wheel.h"

namespace sky {

SKY_REGISTER(Vexa_CarController) {
    t.Field("maxEngineForce", &Vexa_CarController::maxEngineForce);
    t.Field("maxSpeed", &Vexa_CarController::maxSpeed);
    t.Field("reverseForce", &Vexa_CarController::reverseForce);
    t.Field("maxReverseSpeed", &Vexa_CarController::maxReverseSpeed);
    t.Field("brakeForce", &Vexa_CarController::brakeForce);
    t.Field("handbrakeForce", &Vexa_CarController::handbrakeForce);
    t.Field("handbrakeGrip", &Vexa_CarController::handbrakeGrip);
    t.Field("maxSteerAngle", &Vexa_CarController::maxSteerAngle);
    t.Field("highSpeedSteerAngle", &Vexa_CarController::highSpeedSteerAngle);
    t.Field("highSpeedSteerSpeed", &Vexa_CarController::highSpeedSteerSpeed);
    t.Field("steerRate", &Vexa_CarController::steerRate);
    t.Field("downforce", &Vexa_CarController::downforce);
    t.Field("antiRoll", &Vexa_CarController::antiRoll);
    t.Field("stabilityAssist", &Vexa_CarController::stabilityAssist);
    t.Field("maxYawRate", &Vexa_CarController::maxYawRate);
    t.Field("restHoldSpeed", &Vexa_CarController::restHoldSpeed);
    t.Field("useBoost", &Vexa_CarController::useBoost);
    t.Field("boost", &Vexa_CarController::boost);
    t.Field("boostConsumption", &Vexa_CarController::boostConsumption);
    t.Field("boostForce", &Vexa_CarController::boostForce);
    t.Field("boostSpeedBonus", &Vexa_CarController::boostSpeedBonus);
    t.Field("boostRegeneration", &Vexa_CarController::boostRegeneration);
    t.Field("boostRegenerationDelay", &Vexa_CarController::boostRegenerationDelay);
    t.Field("minimumCollisionForce", &Vexa_CarController::minimumCollisionForce);
    t.Field("canControl", &Vexa_CarController::canControl);
    t.Field("externalController", &Vexa_CarController::externalController);
    t.Field("rigid", &Vexa_CarController::rigid);
    t.Field("speed", &Vexa_CarController::speed);
    t.Field("timeSinceBoost", &Vexa_CarController::timeSinceBoost);
    t.Field("inputs", &Vexa_CarController::inputs);
}

namespace {

constexpr float kMsToKmh = 3.6f;

// Wheel rays see solid road only: no triggers, nothing on "Ignore Raycast", never the car itself.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(PhysicsWorld& w, const Rigidbody* self) : world_(w), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        const Vec3 a = FromBt(from), b = FromBt(to);
        const float len = glm::length(b - a);
        RaycastHit hit;
        if (len <= 0 || !world_.Raycast(a, (b - a) / len, len, &hit, Physics::kDefaultRaycastLayers,
                                        QueryTriggerInteraction::Ignore, self_))
            return nullptr;
        result.m_hitPointInWorld = ToBt(hit.point);
        result.m_hitNormalInWorld = ToBt(hit.normal);
        result.m_distFraction = hit.distance / len;
        return hit.collider;  // any non-null: the vehicle treats the ground as fixed
    }

private:
    PhysicsWorld& world_;
    const Rigidbody* self_;
};

// Bullet's vehicle, except that a kinematic (frozen) car only looks for the ground: friction against a body
// of infinite mass has no meaning.
class CarVehicle final : public btRaycastVehicle {
public:
    CarVehicle(const btVehicleTuning& tuning, Rigidbody* body, btVehicleRaycaster* caster)
        : btRaycastVehicle(tuning, body->nativeBody(), caster), body_(body) {}
    void updateAction(btCollisionWorld*, btScalar step) override {
        // The body may have left the world since the car last checked (disabled or destroyed this step).
        if (!body_ || body_->nativeBody() != getRigidBody()) return;
        if (getRigidBody()->isStaticOrKinematicObject()) {
            for (int i = 0; i < getNumWheels(); ++i) {
                updateWheelTransform(i, false);
                rayCast(m_wheelInfo[i]);
            }
            return;
        }
        updateVehicle(step);
    }

private:
    Ref<Rigidbody> body_;
};

float MoveTowards(float from, float to, float step) {
    if (std::abs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}

}  // namespace

Vexa_CarController::Vexa_CarController() = default;

Vexa_CarController::~Vexa_CarController() { DropVehicle(); }

void Vexa_CarController::Awake() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    wheels_ = gameObject()->GetComponentsInChildren<Vexa_Wheel>(true);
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

void Vexa_CarController::OnDisable() { DropVehicle(); }

void Vexa_CarController::SetInput(float throttle, float brake, float steer) { inputs.SetInput(throttle, brake, steer); }
void Vexa_CarController::SetInput(float throttle, float brake, float steer, float handbrake) {
    inputs.SetInput(throttle, brake, steer, handbrake);
}
void Vexa_CarController::SetInput(float throttle, float brake, float steer, float clutch, float handbrake) {
    inputs.SetInput(throttle, brake, steer, clutch, handbrake);
}
void Vexa_CarController::SetInput(float throttle, float brake, float steer, float clutch, float handbrake, float b) {
    inputs.SetInput(throttle, brake, steer, clutch, handbrake, b);
}

int Vexa_CarController::GroundedWheelCount() const {
    int n = 0;
    for (auto* w : wheels_)
        n += w->grounded ? 1 : 0;
    return n;
}

bool Vexa_CarController::AllWheelsGrounded() const {
    return !wheels_.empty() && GroundedWheelCount() == int(wheels_.size());
}

// ---- frame ----------------------------------------------------------------------------------------------------

void Vexa_CarController::Update() {
    if (!FrameGate()) return;
    if (canControl && !externalController) {
        ReadPlayerInputs();
        // The boost only works with the reserve to pay for it and the throttle held.
        if (boost < 5 || inputs.throttleInput < 0.75f) inputs.boostInput = 0;
    }
}

void Vexa_CarController::ReadPlayerInputs() {
    // Copied at once: the shared record is refreshed by every caller.
    inputs = Vexa_InputManager::GetInputs(false);
}

// ---- physics step ---------------------------------------------------------------------------------------------

bool Vexa_CarController::EnsureVehicle() {
    Rigidbody* body = rigid.get();
    if (!body) return false;
    if (!body->nativeBody()) {
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncPending();
    }
    btRigidBody* chassis = body->nativeBody();
    if (!chassis) {
        DropVehicle();
        return false;
    }
    if (vehicle_ && vehicle_->getRigidBody() == chassis) return true;
    DropVehicle();
    world_ = PhysicsWorld::Current();
    if (!world_ || wheels_.empty()) return false;
    raycaster_ = std::make_unique<WheelRaycaster>(*world_, body);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<CarVehicle>(tuning, body, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    Transform* car = transform();
    for (size_t i = 0; i < wheels_.size(); ++i) {
        Vexa_Wheel* w = wheels_[i];
        // Mount point in the body's frame, which Bullet centres on the centre of mass.
        const Vec3 local =
            car->InverseTransformPoint(w->transform()->position()) / car->lossyScale() - body->centerOfMass;
        tuning.m_suspensionStiffness = w->suspensionStiffness;
        tuning.m_suspensionCompression = w->dampingCompression;
        tuning.m_suspensionDamping = w->dampingRelaxation;
        tuning.m_maxSuspensionTravelCm = w->maxSuspensionTravel * 100;
        tuning.m_frictionSlip = w->grip;
        tuning.m_maxSuspensionForce = body->mass * 40;
        // The axle points left so that up x axle is forward (+z): positive steering turns toward +x (right).
        btWheelInfo& info = vehicle_->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                               w->suspensionDistance, w->radius, tuning, w->steer);
        info.m_rollInfluence = w->rollInfluence;
        w->index = int(i);
    }
    vehicle_->resetSuspension();
    world_->native()->addAction(vehicle_.get());
    return true;
}

void Vexa_CarController::DropVehicle() {
    if (vehicle_ && world_ && PhysicsWorld::Current() == world_) world_->native()->removeAction(vehicle_.get());
    vehicle_.reset();
    raycaster_.reset();
    world_ = nullptr;
    for (auto* w : wheels_)
        w->grounded = false;
}

void Vexa_CarController::FixedUpdate() {
    ReadWheels();  // contacts found by the last step
    // The vehicle exists even while the gate is shut: a held car still feels the road under its wheels.
    if (!EnsureVehicle()) return;
    if (!PhysicsGate()) {
        for (auto* w : wheels_)
            vehicle_->applyEngineForce(0, w->index);
        return;
    }
    const float dt = Time::fixedDeltaTime();
    if (autopilot_ && autopilot_->isActiveAndEnabled()) autopilot_->DriveStep(dt);
    Drive(dt);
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
    BeforeDrive();
    BoostStep(dt);
    if (!canControl) inputs = Vexa_Inputs{};
    ApplySteering(dt, speedMs);
    ApplyEngineAndBrakes(dt, speedMs);
    ApplyBalance(dt, speedMs);
    UpdateGearAndRpm();
}

void Vexa_CarController::ApplySteering(float dt, float) {
    // Less lock at speed: full steering at motorway speed would spin the car.
    const float t = std::clamp(std::abs(forwardSpeed) / std::max(1.0f, highSpeedSteerSpeed), 0.0f, 1.0f);
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * t;
    const float want = std::clamp(inputs.steerInput, -1.0f, 1.0f) * lock;
    steerAngle_ = MoveTowards(steerAngle_, want, steerRate * dt);
    for (auto* w : wheels_) {
        w->steerAngle = w->steer ? steerAngle_ : 0;
        vehicle_->setSteeringValue(glm::radians(w->steerAngle), w->index);
    }
}

void Vexa_CarController::ApplyEngineAndBrakes(float dt, float speedMs) {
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
    if (brake <= 0.1f) brakeFromMotion_ = false;
    else if (forwardSpeed > 2) brakeFromMotion_ = true;
    const bool reversing = brake > 0.1f && throttle < 0.1f && forwardSpeed < 2 && !brakeFromMotion_;
    float drive = 0;
    float brakeTotal = 0;
    if (reversing) {
        drive = forwardSpeed > -maxReverseSpeed ? -reverseForce * brake : 0;
    } else {
        const float top = maxSpeed + (isBoosting ? boostSpeedBonus : 0);
        const float x = std::max(0.0f, forwardSpeed) / std::max(1.0f, top);
        // Torque curve: full pull from rest, fading to nothing at the top speed.
        const float curve = std::clamp(1 - x * x, 0.0f, 1.0f);
        drive = throttle * maxEngineForce * curve + (isBoosting && x < 1 ? boostForce : 0);
        brakeTotal = brake * brakeForce;
        if (brake > throttle) drive = 0;  // Bullet ignores a wheel's brake while it drives
    }
    // Parked: no throttle and almost still, the brakes hold the car so it neither creeps nor shakes.
    const bool holding = !reversing && throttle < 0.05f && speedMs < restHoldSpeed && AllWheelsGrounded();
    if (holding) {
        brakeTotal = std::max(brakeTotal, rigid->mass * 6);
        HoldStill();
    }

    const int brakeWheels = std::max<int>(1, int(wheels_.size()));
    for (auto* w : wheels_) {
        float wheelBrake = brakeTotal / float(brakeWheels);
        float grip = w->grip;
        if (w->handbrake && handbrake > 0) {
            wheelBrake += handbrake * handbrakeForce / float(std::max(1, handbraked));
            grip *= 1 - (1 - handbrakeGrip) * handbrake;
        }
        btWheelInfo& info = vehicle_->getWheelInfo(w->index);
        info.m_frictionSlip = grip;
        const float force = w->power && driven > 0 ? drive / float(driven) : 0;
        vehicle_->applyEngineForce(force, w->index);
        // Bullet's brake is the largest rolling impulse per step.
        vehicle_->setBrake(wheelBrake * dt, w->index);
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
    Rigidbody* body = rigid.get();
    if (body->isKinematic) return;
    Transform* t = transform();
    const Vec3 up = t->up();
    const int grounded = GroundedWheelCount();

    if (grounded >= 2 && downforce > 0) body->AddForce(-up * (downforce * speedMs * speedMs));

    // Anti-roll bars between the left and right wheel of each axle (wheels listed in pairs, left first).
    if (antiRoll > 0) {
        for (size_t i = 0; i + 1 < wheels_.size(); i += 2) {
            Vexa_Wheel* l = wheels_[i];
            Vexa_Wheel* r = wheels_[i + 1];
            const float f = (l->extension - r->extension) * antiRoll;
            if (l->grounded) body->AddForceAtPosition(-up * f, l->transform()->position());
            if (r->grounded) body->AddForceAtPosition(up * f, r->transform()->position());
        }
    }

    // Stability assist: on the road, roll and pitch rates are damped and the yaw rate is capped, so hard turns
    // neither tip the car nor spin it; in the air it slowly turns back upright.
    if (stabilityAssist > 0) {
        const Quat rot = t->rotation();
        Vec3 w = glm::inverse(rot) * body->angularVelocity();
        if (grounded >= 2) {
            const float keep = std::max(0.0f, 1 - stabilityAssist * 8 * dt);
            w.x *= keep;
            w.z *= keep;
            w.y = std::clamp(w.y, -maxYawRate, maxYawRate);
            body->SetAngularVelocity(rot * w);
        }
        // Righting torque toward upright, stronger the further the car leans.
        const Vec3 axis = glm::cross(up, kUp);
        const float strength = stabilityAssist * 4;  // 1/s^2 per radian of lean
        body->AddTorque(axis * strength, ForceMode::Acceleration);
    }
}

void Vexa_CarController::ReadWheels() {
    if (!vehicle_) return;
    for (auto* w : wheels_) {
        if (w->index < 0 || w->index >= vehicle_->getNumWheels()) continue;
        const btWheelInfo& info = vehicle_->getWheelInfo(w->index);
        w->grounded = info.m_raycastInfo.m_isInContact;
        w->suspensionLength = info.m_raycastInfo.m_suspensionLength;
        const float travel = std::max(1e-3f, w->maxSuspensionTravel);
        w->compression =
            w->grounded ? std::clamp((w->suspensionDistance - w->suspensionLength) / travel, 0.0f, 1.0f) : 0;
        w->extension = w->grounded ? std::clamp((w->suspensionLength - (w->suspensionDistance - travel)) / (2 * travel),
                                                0.0f, 1.0f)
                                   : 1.0f;
        if (w->grounded) {
            w->groundPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
            w->groundNormal = FromBt(info.m_raycastInfo.m_contactNormalWS);
        }
        w->spin = std::fmod(glm::degrees(info.m_rotation), 360.0f);
    }
}

void Vexa_CarController::UpdateGearAndRpm() {
    // Five evenly spread ratios over the top speed: for engine sounds and the gear display only.
    const float top = std::max(1.0f, maxSpeed);
    if (forwardSpeed < -1) currentGear = -1;
    else if (speed < 1 && inputs.throttleInput < 0.05f) currentGear = 0;
    else currentGear = 1 + std::min(4, int(std::max(0.0f, forwardSpeed) / (top / 5)));
    const float band = top / 5;
    const float inGear = currentGear > 0 ? (std::max(0.0f, forwardSpeed) - band * float(currentGear - 1)) / band
                                         : std::abs(forwardSpeed) / band;
    engineRPM = 800 + 6200 * std::clamp(inGear, 0.0f, 1.0f);
}

// ---- boost ----------------------------------------------------------------------------------------------------

void Vexa_CarController::BoostStep(float dt) {
    const bool want = useBoost && inputs.boostInput > 0.5f && boost > 5;
    isBoosting = want;
    if (want) {
        boost = std::max(0.0f, boost - boostConsumption * dt);
        timeSinceBoost = 0;
        StartBoostSound();
        return;
    }
    if (boostSoundPlaying_) {
        StopBoostSound();
        PlayBlowOff();
    }
    timeSinceBoost += dt;
    if (boostRegeneration > 0 && timeSinceBoost > boostRegenerationDelay)
        boost = std::min(100.0f, boost + boostRegeneration * dt);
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
    if (collision.relativeSpeed() >= minimumCollisionForce) OnImpact(collision);
}

void Vexa_CarController::OnImpact(const Collision& collision) {
    if (onImpactEffect) onImpactEffect(collision, collision.relativeSpeed());
}

}  // namespace sky
