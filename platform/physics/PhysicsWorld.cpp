#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxMeshAlgorithm.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CompoundMeshAlgorithm.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsPairs.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticPairsBroadphase.h"
#include "platform/physics/TriggerBoxAlgorithm.h"
#include "platform/physics/TriggerCompoundAlgorithm.h"

namespace sky {

// ---- Bullet plumbing ------------------------------------------------------------------------------------------

namespace {

// The broadphase asks the world's own rule, so triggers see kinematic bodies and kinematic bodies ignore
// static ground, whatever Bullet's static/kinematic grouping would say.
class FilterCallback final : public btOverlapFilterCallback {
public:
    explicit FilterCallback(const PhysicsWorld& w) : world_(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        return world_.ShouldCollide(static_cast<const btCollisionObject*>(a->m_clientObject),
                                    static_cast<const btCollisionObject*>(b->m_clientObject));
    }

private:
    const PhysicsWorld& world_;
};

// The narrowphase asks again every step: a body may have turned kinematic since its pair was made.
class Dispatcher final : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* c, const PhysicsWorld& w) : btCollisionDispatcher(c), world_(w) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return world_.ShouldCollide(a, b);
    }
    // Contacts with a trigger, or between two objects that cannot move, are found but not solved.
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return a->hasContactResponse() && b->hasContactResponse() &&
               !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
    }

private:
    const PhysicsWorld& world_;
};

// Smooths contacts on the inner edges of triangle meshes (road seams) using the edge info built with the mesh.
bool AdjustEdgeContacts(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partId0, int index0,
                        const btCollisionObjectWrapper* b, int partId1, int index1) {
    // btAdjustInternalEdgeContacts takes the triangle's side first, so the arguments are swapped
    // when the mesh is b.
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, b, a, partId1, index1);
    else if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, a, b, partId0, index0);
    return false;
}

// Bullet has one global contact callback, so it is set once during static initialisation. It runs
// for objects with the custom material flag, which BuildCollider gives to mesh colliders.
struct InstallEdgeCallback {
    InstallEdgeCallback() { gContactAddedCallback = AdjustEdgeContacts; }
} g_installEdgeCallback;

const bool g_installed = ModuleRegistry::AddModule(
    {"physics", 10, [](Engine& engine, const ModuleOptions&) { PhysicsWorld::Ensure(engine); }});

Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

int LayerOf(const Component* c) { return c->gameObject()->layer & 31; }

}  // namespace

// The offset is scaled but not rotated; callers turn it by the transform's rotation before adding
// the position.
Vec3 ScaledCenterOf(const Collider* c) { return c->center * c->transform()->lossyScale(); }

PhysicsNative::PhysicsNative(PhysicsWorld& owner) {
    // Pools sized for a race, not Bullet's 4096 of each (some 4 MB, every element written when the pool is made):
    // a full grid on any level keeps under 100 contact manifolds and 110 pair algorithms at once. Past a pool
    // Bullet takes each one from the heap, so a busier world only allocates more.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<Dispatcher>(config.get(), owner);
    boxPairs = std::make_unique<TriggerBoxAlgorithm::CreateFunc>();
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, boxPairs.get());
    boxMesh = std::make_unique<BoxMeshAlgorithm::CreateFunc>(false);
    meshBox = std::make_unique<BoxMeshAlgorithm::CreateFunc>(true);
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, boxMesh.get());
    dispatcher->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, meshBox.get());
    compoundBox = std::make_unique<TriggerCompoundAlgorithm::CreateFunc>(false);
    boxCompound = std::make_unique<TriggerCompoundAlgorithm::CreateFunc>(true);
    dispatcher->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, compoundBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE, boxCompound.get());
    compoundMesh = std::make_unique<CompoundMeshAlgorithm::CreateFunc>(false);
    meshCompound = std::make_unique<CompoundMeshAlgorithm::CreateFunc>(true);
    dispatcher->registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                            compoundMesh.get());
    dispatcher->registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                            meshCompound.get());
    broadphase = std::make_unique<StaticPairsBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    filter = std::make_unique<FilterCallback>(owner);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    world->setForceUpdateAllAabbs(false);
    // A fixed order of constraint rows keeps runs bit-identical.
    world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
}

PhysicsNative::~PhysicsNative() = default;

// ---- the world ------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : n_(std::make_unique<PhysicsNative>(*this)) {
    for (auto& row : layerMatrix_)
        row = ~0u;
    n_->world->setGravity(ToBt(gravity_));
}

// The registered components are not owned here, so their native parts and back pointers are
// cleared instead. Compounds go before the collider shapes they point to, and n_ is freed after
// this has emptied the Bullet world.
PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* b : bodies_) {
        RemoveBodyFromWorld(b);
        b->world_ = nullptr;
        b->native_.reset();
        b->compound_.reset();
        b->colliders_.clear();
    }
    for (Collider* c : colliders_) {
        DropColliderObject(c);
        c->world_ = nullptr;
        c->body_ = nullptr;
        c->childIndex_ = -1;
        c->shape_.reset();
    }
}

PhysicsWorld* PhysicsWorld::Current() {
    Engine* e = Engine::CurrentOrNull();
    return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::Ensure(Engine& engine) {
    if (auto* w = engine.GetModule<PhysicsWorld>()) return *w;
    auto* w = engine.AddModule(std::make_unique<PhysicsWorld>());
    // Bodies and colliders enabled before the world existed join it now.
    engine.ForEachObject([&](GameObject& o) {
        for (auto* b : o.GetComponents<Rigidbody>())
            if (b->enabled()) w->Add(b);
        for (auto* c : o.GetComponents<Collider>())
            if (c->enabled()) w->Add(c);
        return true;
    });
    return *w;
}

btDiscreteDynamicsWorld* PhysicsWorld::native() { return n_->world.get(); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    gravity_ = g;
    n_->world->setGravity(ToBt(g));
    for (Rigidbody* b : bodies_)
        b->appliedMass_ = -1;  // re-apply per-body gravity
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a &= 31;
    b &= 31;
    if (ignore) {
        // Both rows change together so the answer does not depend on the order of the layers.
        // Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !(layerMatrix_[a & 31] & (1u << (b & 31))); }

// The broadphase filter and the dispatcher both ask this. Parts of the same body, ignored layers
// and two triggers are refused; a trigger meets bodies but not static colliders, and a solid pair
// needs at least one dynamic body.
bool PhysicsWorld::ShouldCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    const Collider* ca = AsCollider(a);
    const Collider* cb = AsCollider(b);
    const Rigidbody* ba = ca ? ca->body_ : AsBody(a);
    const Rigidbody* bb = cb ? cb->body_ : AsBody(b);
    if (ba && ba == bb) return false;  // parts of one body never meet
    const Component* oa = ca ? static_cast<const Component*>(ca) : ba;
    const Component* ob = cb ? static_cast<const Component*>(cb) : bb;
    if (!oa || !ob) return false;
    if (GetIgnoreLayerCollision(LayerOf(oa), LayerOf(ob))) return false;
    const bool ta = ca && ca->builtTrigger_;
    const bool tb = cb && cb->builtTrigger_;
    if (ta && tb) return false;
    if (ta) return AsBody(b) != nullptr;  // a trigger notices bodies, dynamic or kinematic
    if (tb) return AsBody(a) != nullptr;
    auto dynamic = [](const btCollisionObject* o) { return AsBody(o) && !o->isStaticOrKinematicObject(); };
    return dynamic(a) || dynamic(b);
}

// ---- registration ---------------------------------------------------------------------------------------------

void PhysicsWorld::Add(Collider* c) {
    if (c->world_) return;
    c->world_ = this;
    colliders_.push_back(c);
    QueueBuild(c);
}

void PhysicsWorld::Remove(Collider* c) {
    if (c->world_ != this) return;
    DropColliderObject(c);
    DetachColliderFromBody(c);
    c->shape_.reset();
    c->world_ = nullptr;
    std::erase(colliders_, c);
    std::erase(pendingColliders_, c);
    std::erase(moved_, c);
}

void PhysicsWorld::Add(Rigidbody* b) {
    if (b->world_) return;
    b->world_ = this;
    bodies_.push_back(b);
    b->shapeDirty_ = true;
    bodiesDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody* b) {
    if (b->world_ != this) return;
    if (b->native_) {
        // Kept for BuildBody, so a body that is removed and added again continues at its old
        // speed.
        b->pendingVelocity_ = FromBt(b->native_->getLinearVelocity());
        b->pendingAngular_ = FromBt(b->native_->getAngularVelocity());
    }
    RemoveBodyFromWorld(b);
    // Its colliders (solid ones in its shape, triggers riding along) are rebuilt without it.
    for (Collider* c : colliders_) {
        if (c->body_ != b) continue;
        DropColliderObject(c);
        c->body_ = nullptr;
        c->childIndex_ = -1;
        QueueBuild(c);
    }
    b->colliders_.clear();
    if (b->native_) b->native_->setCollisionShape(&n_->emptyShape);
    b->compound_.reset();
    b->native_.reset();
    b->world_ = nullptr;
    std::erase(bodies_, b);
    bodiesDirty_ = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody* b) {
    if (b->world_ != this) return;
    RemoveBodyFromWorld(b);
    if (b->native_) b->native_->setCollisionShape(&n_->emptyShape);
    for (Collider* c : b->colliders_)
        c->childIndex_ = -1;
    b->compound_.reset();
    b->shapeDirty_ = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* b) {
    if (b->inWorld_ && b->native_) n_->world->removeRigidBody(b->native_.get());
    n_->solidsDirty = true;
    b->inWorld_ = false;
}

void PhysicsWorld::DropColliderObject(Collider* c) {
    if (c->object_) n_->world->removeCollisionObject(c->object_.get());
    n_->solidsDirty = true;
    c->object_.reset();
}

void PhysicsWorld::DetachColliderFromBody(Collider* c) {
    Rigidbody* b = c->body_;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    if (!b) return;
    const auto it = std::find(b->colliders_.begin(), b->colliders_.end(), c);
    if (it == b->colliders_.end()) return;  // a trigger that only moved with the body
    // The compound is dropped first, as it still points to the shape of c, which the callers free
    // or replace next. MarkBodyDirty does not change the list itself, so the iterator stays valid.
    MarkBodyDirty(b);
    b->colliders_.erase(it);
}

void PhysicsWorld::QueueBuild(Collider* c) {
    if (std::find(pendingColliders_.begin(), pendingColliders_.end(), c) == pendingColliders_.end())
        pendingColliders_.push_back(c);
}

// ---- stepping -------------------------------------------------------------------------------------------------

namespace {

// Whether two shape keys differ, as the arrays' != tells (a float unequal to its counterpart, a NaN in either),
// every value compared at once: each collider's key is checked every step, and the arrays' element by element
// walk, a branch per value, cost more than the rest of that check.
bool KeyChanged(const Collider::ShapeKey& a, const Collider::ShapeKey& b) {
    using Four = float __attribute__((vector_size(16)));
    using Mask = int32_t __attribute__((vector_size(16)));
    static_assert(sizeof(Collider::ShapeKey) == 2 * sizeof(Four));
    Four a0, a1, b0, b1;
    std::memcpy(&a0, a.data(), sizeof(Four));
    std::memcpy(&a1, a.data() + 4, sizeof(Four));
    std::memcpy(&b0, b.data(), sizeof(Four));
    std::memcpy(&b1, b.data() + 4, sizeof(Four));
    const Mask differ = (a0 != b0) | (a1 != b1);
    return (differ[0] | differ[1] | differ[2] | differ[3]) != 0;
}

}  // namespace

void PhysicsWorld::PushTransforms(float dt) {
    // Shapes edited through their fields are rebuilt. A collider with its own object whose transform has not
    // changed since it was placed keeps the scale it was checked with (the road's many still volumes spare
    // the walk up their parents); those whose transform has changed are noted, to be placed below.
    moved_.clear();
    for (Collider* c : colliders_) {
        const bool still = c->object_ && c->transform()->version() == c->syncedVersion_;
        if (c->object_ && !still) moved_.push_back(c);
        if (KeyChanged(c->MakeShapeKey(), c->builtKey_) || c->isTrigger != c->builtTrigger_ ||
            (!still && c->transform()->lossyScale() != c->builtScale_)) {
            if (c->childIndex_ >= 0 && c->body_ && !c->isTrigger) {
                c->builtKey_ = c->MakeShapeKey();
                c->builtScale_ = c->transform()->lossyScale();
                MarkBodyDirty(c->body_);
            } else {
                QueueBuild(c);
            }
        }
    }
    SyncPending();

    for (Rigidbody* b : bodies_) {
        btRigidBody* r = b->native_.get();
        if (!r) continue;
        ApplyBodySettings(b);
        if (b->transform()->version() != b->syncedVersion_) PlaceBodyAtTransform(b);
        if (!b->isKinematic) {
            btVector3 v = r->getLinearVelocity() * std::max(0.0f, 1 - b->drag * dt);
            btVector3 w = r->getAngularVelocity() * std::max(0.0f, 1 - b->angularDrag * dt);
            const float spin = w.length();
            if (spin > b->maxAngularVelocity) w *= b->maxAngularVelocity / spin;
            r->setLinearVelocity(v);
            r->setAngularVelocity(w);
            b->preStepVelocity_ = FromBt(v);
        } else {
            b->preStepVelocity_ = Vec3(0);
        }
    }
    // Only a collider noted above can need placing: one built since was placed as it was built, and nothing
    // here moves a transform.
    for (Collider* c : moved_) {
        if (!c->object_) continue;
        Transform* t = c->transform();
        if (t->version() == c->syncedVersion_) continue;
        c->object_->setWorldTransform(ToBt(t->position() + t->rotation() * ScaledCenterOf(c), t->rotation()));
        n_->world->updateSingleAabb(c->object_.get());
        c->syncedVersion_ = t->version();
    }
}

void PhysicsWorld::PullTransforms() {
    for (Rigidbody* b : bodies_) {
        btRigidBody* r = b->native_.get();
        if (!r || b->isKinematic || !b->inWorld_) continue;
        const btTransform& pose = r->getWorldTransform();
        const Quat rot = FromBt(pose.getRotation());
        Transform* t = b->transform();
        // Undoes the centre of mass offset used by BuildBody: an unrotated native body at (0, 3,
        // 0) with centerOfMass (0, 1, 0) puts the transform at (0, 2, 0).
        t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * b->centerOfMass, rot);
        b->syncedVersion_ = t->version();
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    PushTransforms(dt);
    stepping_ = true;
    // With 0 as the substep limit Bullet advances once by exactly dt, without its own fixed-step
    // clock or interpolation.
    n_->world->stepSimulation(dt, 0);
    stepping_ = false;
    ++steps_;
    // Poses are written back before events are sent, so handlers see the transforms after the
    // step. With stepping_ cleared, their queries can also build what has just been queued.
    PullTransforms();
    FindContacts();
    DeliverTriggers();
    DeliverCollisions();
}

void PhysicsWorld::SceneUnloading(Scene&) {
    // Forgetting the pairs means no exits are sent for them later. A pair that still touches after
    // the next step is reported as an enter again.
    overlaps_.clear();
    contacts_.clear();
}

}  // namespace sky
