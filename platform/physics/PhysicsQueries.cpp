// Ray and sphere casts of the physics world.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sky {

namespace {

// Decides in two stages what a cast may hit. MayHit judges whole Bullet objects before their
// shapes are tested, and Accept judges the single collider behind a reported hit, which for a body
// is known only then.
struct QueryFilter {
    int32_t layerMask;
    bool hitTriggers;
    const Rigidbody* ignore;

    // Cheap test before the narrowphase: objects that can never count are not even intersected.
    bool MayHit(const btCollisionObject* o) const {
        // Layers are not tested for a body here, because its colliders can sit on objects with
        // different layers. Accept does that once the child is known.
        if (o->getUserIndex() == kNativeBody) return static_cast<const Rigidbody*>(o->getUserPointer()) != ignore;
        if (o->getUserIndex() != kNativeCollider) return false;
        const auto* c = static_cast<const Collider*>(o->getUserPointer());
        if (ignore && c->movesWith() == ignore) return false;
        if (c->isTrigger && !hitTriggers) return false;
        // Layer 8 is tested against the mask bit 256; the & 31 keeps the shift within 32 bits.
        return (layerMask & (int32_t(1) << (c->gameObject()->layer & 31))) != 0;
    }

    // The collider a hit on `o` stands for, or null when the query must pass through it.
    Collider* Accept(const btCollisionObject* o, int childIndex) const {
        Collider* c = nullptr;
        if (o->getUserIndex() == kNativeCollider) {
            c = static_cast<Collider*>(o->getUserPointer());
            if (ignore && c->movesWith() == ignore) return nullptr;  // a trigger riding on the ignored body
        } else if (o->getUserIndex() == kNativeBody) {
            auto* b = static_cast<Rigidbody*>(o->getUserPointer());
            if (b == ignore) return nullptr;
            c = b->ColliderAt(childIndex);
        }
        if (!c) return nullptr;
        if (c->isTrigger && !hitTriggers) return nullptr;
        if (!(layerMask & (int32_t(1) << (c->gameObject()->layer & 31)))) return nullptr;
        return c;
    }
};

const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& r) { return r.m_collisionObject; }
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& r) { return r.m_hitCollisionObject; }

// Bullet's closest-hit callback for rays or sweeps, keeping only the hits the filter accepts.
template <class Base, class Result>
class FilteredCallback final : public Base {
public:
    FilteredCallback(const btVector3& from, const btVector3& to, const QueryFilter& f) : Base(from, to), filter_(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.MayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
        // The same field holds a triangle index on a mesh and a child index on a compound, and -1
        // stands for a hit without shape info. Accept reads it as the child index when the object
        // is a body.
        const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = filter_.Accept(HitObject(r), tri);
        // Returning the current fraction leaves the search range as it was, so the cast goes on
        // through a rejected collider and can still find one behind it.
        if (!c) return this->m_closestHitFraction;
        // Bullet reports hits no farther than the closest so far, so the last accepted collider is
        // the nearest one.
        collider = c;
        triangle = tri;
        return Base::addSingleResult(r, normalInWorldSpace);
    }
    Collider* collider = nullptr;
    int triangle = -1;

private:
    QueryFilter filter_;
};

using RayCallback = FilteredCallback<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepCallback =
    FilteredCallback<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

bool HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// Long rays are clipped: Bullet's broadphase works in finite boxes.
constexpr float kMaxQueryDistance = 1e5f;

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           int32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    // Queued colliders and dirty bodies are built first so that the ray can hit them. During a
    // step this does nothing, and the ray sees the world as it stands.
    SyncPending();
    const float len = glm::length(direction);
    // A zero direction could not be normalised, and the negated comparison also turns away a NaN
    // distance.
    if (len <= 0 || !(maxDistance > 0)) return false;
    // Normalising keeps distances in world units: direction (0, 0, 2) with maxDistance 10 ends 10
    // away, not 20, and a hit at fraction 0.25 reports 2.5.
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb(from, to, {layerMask, HitTriggers(triggers, queriesHitTriggers), ignore});
    n_->world->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit->distance = cb.m_closestHitFraction * dist;
        hit->collider = cb.collider;
        hit->rigidbody = cb.collider->movesWith();
        // For other colliders the stored index is a compound child or unset, so it is not passed
        // on as a triangle.
        hit->triangleIndex = dynamic_cast<MeshCollider*>(cb.collider) ? cb.triangle : -1;
    }
    return true;
}

bool PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                              RaycastHit* hit, int32_t layerMask, QueryTriggerInteraction triggers,
                              const Rigidbody* ignore) {
    SyncPending();
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), {layerMask, HitTriggers(triggers, queriesHitTriggers), ignore});
    n_->world->convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        // This is how far the sphere's centre travelled, while the point lies on the surface it
        // touched. A sphere of radius 1 sent straight at a flat wall 5 away reports a distance of
        // about 4, with the point at about 5.
        hit->distance = cb.m_closestHitFraction * dist;
        hit->collider = cb.collider;
        hit->rigidbody = cb.collider->movesWith();
        hit->triangleIndex = -1;
    }
    return true;
}

}  // namespace sky
