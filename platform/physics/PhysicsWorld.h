#pragma once
// The physics world: Bullet's dynamics world as an engine module. PhysicsStep(dt) runs once per fixed step
// (after the components' physics steps): it brings bodies in line with transforms moved by code, steps Bullet
// once, writes the bodies back to their transforms and then delivers trigger enter / stay / exit and collision
// enter to the components of both objects. Colliders and bodies register themselves while enabled; the world
// builds their Bullet side lazily, so fields set right after AddComponent take effect.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RaycastHit.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace sky {

class Collider;
class Engine;
class Rigidbody;
class PhysicsNative;

class PhysicsWorld final : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The world of the running engine, null if it has none.
    static PhysicsWorld* Current();
    // The world of the running engine, added to it when missing (tests and tools that build scenes in code).
    static PhysicsWorld& Ensure(Engine& engine);

    void PhysicsStep(float dt) override;
    void SceneUnloading(Scene& scene) override;

    // Queries. layerMask: bit per layer; triggers per `triggers`. The ignored body's colliders are skipped.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit, int32_t layerMask,
                 QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);
    bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance, RaycastHit* hit,
                    int32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);

    // Whether anything solid on `layerMask` is in the world besides `ignore` and the `besides` bodies (the
    // colliders of those): when nothing is, a ray ignoring triggers can only hit those bodies.
    bool AnySolidBesides(int32_t layerMask, const Rigidbody* ignore, std::span<const Rigidbody* const> besides);

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    bool queriesHitTriggers = true;  // what QueryTriggerInteraction::UseGlobal means

    // Builds whatever was added or changed since the last step (queries call it too).
    void SyncPending();

    // Bullet's world (platform code only: the vehicle package adds its actions there).
    btDiscreteDynamicsWorld* native();
    int64_t stepCount() const { return steps_; }

    // Registration, called by colliders and bodies.
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    // A body's collider set changed (a collider was added, removed or re-parented).
    void MarkBodyDirty(Rigidbody* b);
    // Applies a body's changed settings (kinematic, mass, constraints, gravity) now.
    void ApplyBodySettings(Rigidbody* b);
    // Places a body at its transform now (MovePosition and friends).
    void PlaceBodyAtTransform(Rigidbody* b);

    // Collision filter rule shared by the broadphase and the narrowphase.
    bool ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;

private:
    struct OverlapPair;
    struct ContactPair;
    void BuildBody(Rigidbody* b);
    void BuildCollider(Collider* c);
    void DropColliderObject(Collider* c);
    void RemoveBodyFromWorld(Rigidbody* b);
    void AttachCollider(Collider* c);
    void DetachColliderFromBody(Collider* c);
    void QueueBuild(Collider* c);
    void PushTransforms(float dt);
    void PullTransforms();
    void FindContacts();
    void DeliverTriggers();
    void DeliverCollisions();
    Collider* ColliderOf(const btCollisionObject* o, int childIndex) const;

    std::unique_ptr<PhysicsNative> n_;
    std::vector<Collider*> colliders_;         // registered, in registration order
    std::vector<Rigidbody*> bodies_;           // registered, in registration order
    std::vector<Collider*> pendingColliders_;  // registered, not yet built
    std::vector<Collider*> moved_;             // scratch: colliders with own objects whose transform moved
    bool bodiesDirty_ = true;
    Vec3 gravity_{0, -9.81f, 0};
    uint32_t layerMatrix_[32] = {};  // bit j of row i: layers i and j collide
    int64_t steps_ = 0;
    bool stepping_ = false;
    std::vector<OverlapPair> overlaps_;     // trigger overlaps of the last step, sorted
    std::vector<ContactPair> contacts_;     // solid contacts of the last step, sorted
    std::vector<OverlapPair> newOverlaps_;  // scratch
    std::vector<ContactPair> newContacts_;  // scratch
};

}  // namespace sky
