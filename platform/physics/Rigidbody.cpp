#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

SKY_REGISTER(Rigidbody) {
    t.Field("mass", &Rigidbody::mass);
    t.Field("drag", &Rigidbody::drag);
    t.Field("angularDrag", &Rigidbody::angularDrag);
    t.Field("useGravity", &Rigidbody::useGravity);
    t.Field("isKinematic", &Rigidbody::isKinematic);
    t.Field("centerOfMass", &Rigidbody::centerOfMass);
    t.Field("constraints", &Rigidbody::constraints);
    t.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity);
    t.Field("continuousCollision", &Rigidbody::continuousCollision);
    // Velocities go through their setters, unlike the plain fields above, so a value set before
    // the body is built is held in the pending fields.
    t.Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity);
    t.Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

// The world keeps raw pointers to its registered bodies, so a body must leave it before its memory
// goes.
Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(this);
}

// With no current world the body stays unregistered and native_ stays null, so pushes have no
// effect.
void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(this);
}

Vec3 Rigidbody::velocity() const { return native_ ? FromBt(native_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
    if (isKinematic) return;
    if (world_) world_->ApplyBodySettings(this);  // a body released this frame takes the velocity at once
    if (native_ && !native_->isKinematicObject()) native_->setLinearVelocity(ToBt(v));
    else pendingVelocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const { return native_ ? FromBt(native_->getAngularVelocity()) : pendingAngular_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (isKinematic) return;
    if (world_) world_->ApplyBodySettings(this);
    if (native_ && !native_->isKinematicObject()) native_->setAngularVelocity(ToBt(w));
    else pendingAngular_ = w;
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform()->TransformPoint(centerOfMass); }

// A point on a spinning body moves at v + w x r, with r measured from the centre of mass. For a
// spin of (0, 2, 0) rad/s and a point 3 m along +x, the spin adds (0, 0, -6) m/s.
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

namespace {
// Converts a force of any mode into what Bullet takes: a force over the step, or an impulse now.
struct Push {
    // The member a mode doesn't use stays zero, so callers can apply both without looking at the
    // mode again.
    btVector3 force{0, 0, 0};
    btVector3 impulse{0, 0, 0};
};
Push ToPush(const Vec3& f, ForceMode mode, float mass) {
    Push p;
    switch (mode) {
    case ForceMode::Force: p.force = ToBt(f); break;
    case ForceMode::Acceleration: p.force = ToBt(f * mass); break;
    case ForceMode::Impulse: p.impulse = ToBt(f); break;
    case ForceMode::VelocityChange: p.impulse = ToBt(f * mass); break;
    }
    return p;
}
}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (world_ && native_ && !isKinematic) world_->ApplyBodySettings(this);
    // The field changes as soon as code writes it, Bullet's flag only once the world applies it,
    // so both are tested.
    if (!native_ || isKinematic || native_->isKinematicObject()) return;
    const Push p = ToPush(force, mode, mass);
    // The force is accumulated for the coming step, while the impulse changes the velocity
    // immediately.
    native_->applyCentralForce(p.force);
    native_->applyCentralImpulse(p.impulse);
}

void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(transform()->TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    if (world_ && native_ && !isKinematic) world_->ApplyBodySettings(this);
    if (!native_ || isKinematic || native_->isKinematicObject()) return;
    const Push p = ToPush(force, mode, mass);
    // Bullet expects the offset from the centre of mass in world axes, not a world point. The
    // lever arm is what turns an off-centre push into spin as well as motion.
    const btVector3 rel = ToBt(worldPoint) - native_->getCenterOfMassPosition();
    native_->applyForce(p.force, rel);
    native_->applyImpulse(p.impulse, rel);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (world_ && native_ && !isKinematic) world_->ApplyBodySettings(this);
    if (!native_ || isKinematic || native_->isKinematicObject()) return;
    switch (mode) {
    case ForceMode::Force: native_->applyTorque(ToBt(torque)); break;
    case ForceMode::Impulse: native_->applyTorqueImpulse(ToBt(torque)); break;
    case ForceMode::Acceleration: {
        // Angular acceleration: torque = I * a, in world space.
        const btVector3 a = ToBt(torque);
        native_->applyTorque(native_->getInvInertiaTensorWorld().inverse() * a);
        break;
    }
    case ForceMode::VelocityChange:
        native_->setAngularVelocity(native_->getAngularVelocity() + ToBt(torque) * native_->getAngularFactor());
        break;
    }
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(transform()->TransformDirection(localTorque), mode);
}

// The transform must be set first, because the world reads the body's new place from it.
void Rigidbody::MovePosition(const Vec3& p) {
    transform()->SetPosition(p);
    if (world_) world_->PlaceBodyAtTransform(this);
}

void Rigidbody::MoveRotation(const Quat& q) {
    transform()->SetRotation(q);
    if (world_) world_->PlaceBodyAtTransform(this);
}

}  // namespace sky
