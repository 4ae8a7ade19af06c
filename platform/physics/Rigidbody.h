#pragma once
// A rigid body: the object moves under forces, gravity and contacts, and its transform follows the body after
// every physics step. The colliders on its object and on children without a body of their own make up its
// shape. A kinematic body is held where its transform puts it (moved only by code) and pushes dynamic bodies.
// Moving the transform from code (a teleport, a respawn) moves the body to match at the next physics step;
// velocities are kept unless code clears them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"

class btRigidBody;
class btCompoundShape;

namespace sky {

class Collider;
class PhysicsWorld;

class Rigidbody final : public Component {
    SKY_TYPE(Rigidbody)
public:
    ~Rigidbody() override;

    Vec3 velocity() const;         // linear velocity, m/s, world
    void SetVelocity(Vec3 v);      // ignored while kinematic
    Vec3 angularVelocity() const;  // rad/s about world axes
    void SetAngularVelocity(Vec3 w);
    Vec3 worldCenterOfMass() const;
    // Velocity of the body's material at a world point, m/s.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    // Places the body (and its transform) at once; velocities are kept.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void OnEnable() override;
    void OnDisable() override;

    // The solid collider at a child index of the body's shape, null if none (platform code: contact lookups).
    Collider* ColliderAt(int childIndex) const {
        if (colliders_.empty()) return nullptr;
        return childIndex >= 0 && childIndex < int(colliders_.size()) ? colliders_[size_t(childIndex)]
                                                                      : colliders_.front();
    }
    // Bullet's body, null until the world has built it (platform code only: the vehicle package).
    btRigidBody* nativeBody() const { return native_.get(); }

    float mass = 1;                          // kg, > 0
    float drag = 0;                          // linear damping: velocity shrinks by drag * dt each step, 1/s
    float angularDrag = 0.05f;               // the same for spin, 1/s
    bool useGravity = true;                  // falls under the world's gravity
    bool isKinematic = false;                // held by its transform, unaffected by forces and contacts
    Vec3 centerOfMass{0, 0, 0};              // in the object's local space, metres
    int32_t constraints = kConstraintsNone;  // RigidbodyConstraints bits; set kConstraintsNone to clear
    float maxAngularVelocity = 50;           // spin is clamped to this, rad/s
    bool continuousCollision = false;        // sweeps fast motion so thin geometry (road meshes) is not tunnelled

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btRigidBody> native_;
    std::unique_ptr<btCompoundShape> compound_;
    std::vector<Collider*> colliders_;  // solid colliders in the compound, by child index
    // Values waiting for the body to be built.
    Vec3 pendingVelocity_{0}, pendingAngular_{0};
    // What the world last applied, to notice changes made through the fields.
    bool appliedKinematic_ = false;
    float appliedMass_ = -1;
    int32_t appliedConstraints_ = -1;
    bool appliedGravity_ = true;
    Vec3 appliedCenter_{0};
    uint32_t syncedVersion_ = ~0u;  // transform version the body was last placed at or wrote
    bool shapeDirty_ = true;
    bool inWorld_ = false;
    Vec3 preStepVelocity_{0};  // for the relative speed of collisions
};

}  // namespace sky
