// Ray and sphere casts of the physics world.
#include <algorithm>
#include <cmath>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshRayGrid.h"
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

// A ray's slab test against broadphase boxes, set up as Bullet's own world ray does it, after a cheaper look
// at the ray's own box: widened well past the slab test's rounding, a box it misses the slabs miss too (a
// wheel's short ray is far from most of the field's cars).
struct RaySlabs {
    RaySlabs(const btVector3& from, const btVector3& to) : from(from) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            signs[i] = inverse[i] < 0;
        }
        lambdaMax = dir.dot(to - from);
        lo = from;
        hi = from;
        lo.setMin(to);
        hi.setMax(to);
        const btVector3 far = from.absolute() + to.absolute();  // no less than either end's coordinates
        const btScalar margin = kSlabMargin + kSlabMarginPerMetre * std::max({far.x(), far.y(), far.z()});
        lo -= btVector3(margin, margin, margin);
        hi += btVector3(margin, margin, margin);
    }
    // The ray meets the box the broadphase keeps for `o` (the same box its tree walk tests last).
    bool Meets(const btCollisionObject* o) const {
        const auto* proxy = static_cast<const btDbvtProxy*>(o->getBroadphaseHandle());
        if (!proxy || !proxy->leaf) return false;
        const btDbvtVolume& box = proxy->leaf->volume;
        const btVector3 &boxLo = box.Mins(), &boxHi = box.Maxs();
        if (boxLo.x() > hi.x() || boxHi.x() < lo.x() || boxLo.y() > hi.y() || boxHi.y() < lo.y() ||
            boxLo.z() > hi.z() || boxHi.z() < lo.z())
            return false;
        const btVector3 bounds[2] = {boxLo, boxHi};
        btScalar tmin = 1;
        return btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax);
    }

private:
    // Metres the ray's box is widened by, and how that grows with the distance from the world's origin:
    // well above the float error of the slab test's crossing points.
    static constexpr btScalar kSlabMargin = 0.05f;
    static constexpr btScalar kSlabMarginPerMetre = 4e-6f;
    btVector3 from;
    btVector3 inverse;
    unsigned int signs[3] = {};
    btScalar lambdaMax = 0;
    btVector3 lo, hi;  // the ray's box, widened
};

// The solid objects of the world: everything but triggers (built with no contact response).
void CollectSolids(PhysicsNative& n) {
    n.solidsDirty = false;
    n.solids.clear();
    const btCollisionObjectArray& all = n.world->getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
        if (!(all[i]->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) n.solids.push_back(all[i]);
}

// Bullet's ray against one triangle mesh (its world ray's steps for a mesh shape: the ray taken into the mesh's
// space, each triangle hit reported with its normal turned back to the world), the triangles found through
// the mesh's ray grid instead of a walk of its whole tree.
void RayTestMesh(const btVector3& from, const btVector3& to, const btCollisionObject* o, const MeshRayGrid& grid,
                 btCollisionWorld::RayResultCallback& cb) {
    struct Bridge final : btTriangleRaycastCallback {
        Bridge(const btVector3& a, const btVector3& b, btCollisionWorld::RayResultCallback& r,
               const btCollisionObject* object, const btTransform& pose)
            : btTriangleRaycastCallback(a, b, r.m_flags), result(r), object(object), pose(pose) {}
        btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
            btCollisionWorld::LocalShapeInfo info{};
            info.m_shapePart = part;
            info.m_triangleIndex = triangle;
            btCollisionWorld::LocalRayResult hit(object, &info, pose.getBasis() * normal, fraction);
            return result.addSingleResult(hit, true);
        }
        btCollisionWorld::RayResultCallback& result;
        const btCollisionObject* object;
        btTransform pose;
    };
    const btTransform& pose = o->getWorldTransform();
    const btTransform toMesh = pose.inverse();
    const btVector3 a = toMesh * from, b = toMesh * to;
    Bridge bridge(a, b, cb, o, pose);
    bridge.m_hitFraction = cb.m_closestHitFraction;
    grid.Raycast(bridge);
}

// The ray against one box, `pose` its centre and axes, `half` its half extents (its margin included: the
// box the contacts see), exactly: the slabs of the box's faces in its own frame. Bullet's ray against a
// convex shape sweeps a point at it by GJK with a tolerance, and reports rays that graze a box as hits up to
// metres outside it. A ray that starts inside the box does not hit it (it has no face to enter).
void RayTestBox(const btVector3& from, const btVector3& to, const btCollisionObject* o, const btTransform& pose,
                const btVector3& half, int child, btCollisionWorld::RayResultCallback& cb) {
    const btVector3 a = pose.invXform(from), b = pose.invXform(to);
    const btVector3 d = b - a;
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == btScalar(0)) {
            if (a[i] < -half[i] || a[i] > half[i]) return;  // alongside the box's faces, outside them
            continue;
        }
        const btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        const btScalar near = std::min(t0, t1), far = std::max(t0, t1);
        if (near > enter) {
            enter = near;
            axis = i;
            side = d[i] > 0 ? btScalar(-1) : btScalar(1);  // the face met first faces back along the ray
        }
        leave = std::min(leave, far);
        if (enter > leave) return;
    }
    if (axis < 0 || !(enter < cb.m_closestHitFraction)) return;  // from inside, or no nearer than a hit already
    btVector3 normal(0, 0, 0);
    normal[axis] = side;
    btCollisionWorld::LocalShapeInfo info{};
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult hit(o, child >= 0 ? &info : nullptr, pose.getBasis() * normal, enter);
    cb.addSingleResult(hit, true);
}

// The ray against an object made of boxes (a box, or a body's compound of them), each box exactly; false,
// and nothing tested, when the object has another shape.
bool RayTestBoxes(const btVector3& from, const btVector3& to, const btCollisionObject* o,
                  btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        RayTestBox(from, to, o, pose, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), -1, cb);
        return true;
    }
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        if (compound->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const auto* box = static_cast<const btBoxShape*>(compound->getChildShape(i));
        RayTestBox(from, to, o, pose * compound->getChildTransform(i), box->getHalfExtentsWithMargin(), i, cb);
    }
    return true;
}

// The ray against one object: boxes exactly, a mesh through its ray grid when `grid` (else Bullet's walk of
// its tree), anything else by Bullet's own test.
void RayTestObject(const btVector3& from, const btVector3& to, btCollisionObject* o, bool grid,
                   btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (const MeshRayGrid* meshGrid = grid ? MeshRayGrid::Of(shape) : nullptr) {
        RayTestMesh(from, to, o, *meshGrid, cb);
        return;
    }
    if (RayTestBoxes(from, to, o, cb)) return;
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), cb);
}

// The world's ray against the solid objects alone: each is handed over when the ray meets its broadphase
// box, as Bullet's broadphase walk would hand it over. `skip` (the ignored body's object, which the callback
// would turn away) is passed over first, before any box test: a wheel's ray starts inside its own car.
void RayTestSolids(PhysicsNative& n, const btVector3& from, const btVector3& to, const btCollisionObject* skip,
                   btCollisionWorld::RayResultCallback& cb) {
    if (n.solidsDirty) CollectSolids(n);
    const RaySlabs slabs(from, to);
    for (btCollisionObject* o : n.solids) {
        if (cb.m_closestHitFraction == btScalar(0)) break;
        if (o == skip || !slabs.Meets(o) || !cb.needsCollision(o->getBroadphaseHandle())) continue;
        RayTestObject(from, to, o, true, cb);
    }
}

// The world's ray against everything, triggers included, through Bullet's broadphase walk (as its own world
// ray walks it), each object met tested as RayTestObject tests it; meshes by Bullet's walk of their trees.
void RayTestAll(PhysicsNative& n, const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    struct Walk final : btBroadphaseRayCallback {
        Walk(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
            : from(from), to(to), cb(cb) {
            btVector3 dir = to - from;
            dir.normalize();
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = dir.dot(to - from);
        }
        bool process(const btBroadphaseProxy* proxy) override {
            if (cb.m_closestHitFraction == btScalar(0)) return false;
            auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (cb.needsCollision(o->getBroadphaseHandle())) RayTestObject(from, to, o, false, cb);
            return true;
        }
        const btVector3 from, to;
        btCollisionWorld::RayResultCallback& cb;
    };
    Walk walk(from, to, cb);
    n.world->getBroadphase()->rayTest(from, to, walk);
}

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           int32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    SyncPending();
    const float len = glm::length(direction);
    if (len <= 0 || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    const bool hitTriggers = HitTriggers(triggers, queriesHitTriggers);
    RayCallback cb(from, to, {layerMask, hitTriggers, ignore});
    if (hitTriggers) RayTestAll(*n_, from, to, cb);
    else
        RayTestSolids(*n_, from, to, ignore ? ignore->nativeBody() : nullptr,
                      cb);  // triggers are never hit: the road's many volumes are not walked
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = FromBt(cb.m_hitPointWorld);
        hit->normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
        hit->distance = cb.m_closestHitFraction * dist;
        hit->collider = cb.collider;
        hit->rigidbody = cb.collider->movesWith();
        hit->triangleIndex = &cb.collider->Type() == &MeshCollider::StaticType() ? cb.triangle : -1;  // a final class
    }
    return true;
}

bool PhysicsWorld::AnySolidBesides(int32_t layerMask, const Rigidbody* ignore,
                                   std::span<const Rigidbody* const> besides) {
    SyncPending();
    if (n_->solidsDirty) CollectSolids(*n_);
    auto onMask = [layerMask](const Collider* c) {
        return (layerMask & (int32_t(1) << (c->gameObject()->layer & 31))) != 0;
    };
    for (const btCollisionObject* o : n_->solids) {
        if (o->getUserIndex() == kNativeCollider) {
            if (onMask(static_cast<const Collider*>(o->getUserPointer()))) return true;
        } else if (o->getUserIndex() == kNativeBody) {
            const auto* b = static_cast<const Rigidbody*>(o->getUserPointer());
            if (b == ignore || std::find(besides.begin(), besides.end(), b) != besides.end()) continue;
            if (std::any_of(b->colliders_.begin(), b->colliders_.end(), onMask)) return true;
        }
    }
    return false;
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
