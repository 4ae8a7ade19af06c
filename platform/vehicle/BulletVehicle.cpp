#include "platform/vehicle/BulletVehicle.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarVehicle.h"
#include "platform/vehicle/Vexa_Wheel.h"

namespace sky {

namespace {

// The strongest push one spring may give, per kilogram of car: far above what a landing needs, so only a
// body resting on a single wheel meets it.
constexpr float kMaxSuspensionForcePerKg = 40;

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

// The car's vehicle in the world, except that a kinematic (frozen) car only looks for the ground: friction
// against a body of infinite mass has no meaning.
class BodyVehicle final : public CarVehicle {
public:
    BodyVehicle(const btVehicleTuning& tuning, Rigidbody* body, btVehicleRaycaster* caster)
        : CarVehicle(tuning, body->nativeBody(), caster), body_(body) {}
    void updateAction(btCollisionWorld*, btScalar step) override {
        // The body may have left the world since the car last checked (disabled or destroyed this step).
        if (!body_ || body_->nativeBody() != getRigidBody()) return;
        if (getRigidBody()->isStaticOrKinematicObject()) FindGround();
        else updateVehicle(step);
    }

private:
    Ref<Rigidbody> body_;
};

}  // namespace

struct BulletVehicle::Native {
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::unique_ptr<BodyVehicle> vehicle;
    PhysicsWorld* world = nullptr;

    bool Has(const Vexa_Wheel& w) const { return w.index >= 0 && w.index < vehicle->getNumWheels(); }
};

BulletVehicle::BulletVehicle() : native_(std::make_unique<Native>()) {}

BulletVehicle::~BulletVehicle() { Drop({}); }

bool BulletVehicle::Ensure(Rigidbody* body, Transform* car, const std::vector<Vexa_Wheel*>& wheels) {
    if (!body) return false;
    if (!body->nativeBody()) {
        if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncPending();
    }
    btRigidBody* chassis = body->nativeBody();
    if (!chassis) {
        Drop(wheels);
        return false;
    }
    Native& n = *native_;
    if (n.vehicle && n.vehicle->getRigidBody() == chassis) return true;
    Drop(wheels);
    n.world = PhysicsWorld::Current();
    if (!n.world || wheels.empty()) return false;
    n.raycaster = std::make_unique<WheelRaycaster>(*n.world, body);
    btRaycastVehicle::btVehicleTuning tuning;
    n.vehicle = std::make_unique<BodyVehicle>(tuning, body, n.raycaster.get());
    n.vehicle->setCoordinateSystem(0, 1, 2);
    for (size_t i = 0; i < wheels.size(); ++i) {
        Vexa_Wheel* w = wheels[i];
        // Mount point in the body's frame, which Bullet centres on the centre of mass.
        const Vec3 local =
            car->InverseTransformPoint(w->transform()->position()) / car->lossyScale() - body->centerOfMass;
        tuning.m_suspensionStiffness = w->suspensionStiffness;
        tuning.m_suspensionCompression = w->dampingCompression;
        tuning.m_suspensionDamping = w->dampingRelaxation;
        tuning.m_maxSuspensionTravelCm = w->maxSuspensionTravel * 100;
        tuning.m_frictionSlip = w->grip;
        tuning.m_maxSuspensionForce = body->mass * kMaxSuspensionForcePerKg;
        // The axle points left so that up x axle is forward (+z): positive steering turns toward +x (right).
        btWheelInfo& info = n.vehicle->addWheel(ToBt(local), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                w->suspensionDistance, w->radius, tuning, w->steer);
        info.m_rollInfluence = w->rollInfluence;
        w->index = int(i);
    }
    n.vehicle->resetSuspension();
    n.world->native()->addAction(n.vehicle.get());
    return true;
}

void BulletVehicle::Drop(const std::vector<Vexa_Wheel*>& wheels) {
    Native& n = *native_;
    if (n.vehicle && n.world && PhysicsWorld::Current() == n.world) n.world->native()->removeAction(n.vehicle.get());
    n.vehicle.reset();
    n.raycaster.reset();
    n.world = nullptr;
    for (auto* w : wheels)
        w->grounded = false;
}

void BulletVehicle::ReadWheels(const std::vector<Vexa_Wheel*>& wheels) const {
    const Native& n = *native_;
    if (!n.vehicle) return;
    for (auto* w : wheels) {
        if (!n.Has(*w)) continue;
        const btWheelInfo& info = n.vehicle->m_wheelInfo[w->index];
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
        w->spin = Vexa_Wheel::WithinTurn(glm::degrees(info.m_rotation));
    }
}

void BulletVehicle::SetSteering(const Vexa_Wheel& wheel, float degrees) {
    // The wheels' fields are written in place: Bullet's setters are calls into its library that do no more.
    if (native_->vehicle && native_->Has(wheel))
        native_->vehicle->m_wheelInfo[wheel.index].m_steering = glm::radians(degrees);
}

void BulletVehicle::SetWheel(const Vexa_Wheel& wheel, float engineForce, float brakeImpulse, float grip) {
    Native& n = *native_;
    if (!n.vehicle || !n.Has(wheel)) return;
    btWheelInfo& info = n.vehicle->m_wheelInfo[wheel.index];
    info.m_frictionSlip = grip;
    info.m_engineForce = engineForce;
    info.m_brake = brakeImpulse;
}

void BulletVehicle::CutEngine(const std::vector<Vexa_Wheel*>& wheels) {
    Native& n = *native_;
    if (!n.vehicle) return;
    for (auto* w : wheels)
        if (n.Has(*w)) n.vehicle->m_wheelInfo[w->index].m_engineForce = 0;
}

}  // namespace sky
