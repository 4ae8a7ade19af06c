#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "platform/app/AppHooks.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/Rigidbody.h"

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
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, b, a, partId1, index1);
    else if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, a, b, partId0, index0);
    return false;
}

struct InstallEdgeCallback {
    InstallEdgeCallback() { gContactAddedCallback = AdjustEdgeContacts; }
} g_installEdgeCallback;

const bool g_installed = AppHooks::AddModule(
    {"physics", 10, [](Engine& engine, const AppOptions&) { PhysicsWorld::Ensure(engine); }});

Collider* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeCollider ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
}
Rigidbody* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kNativeBody ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
}

int LayerOf(const Component* c) { return c->gameObject()->layer & 31; }

Vec3 ScaledCenter(const Collider* c) { return c->center * c->transform()->lossyScale(); }

}  // namespace

PhysicsNative::PhysicsNative(PhysicsWorld& owner) {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<Dispatcher>(config.get(), owner);
    broadphase = std::make_unique<btDbvtBroadphase>();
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

struct PhysicsWorld::OverlapPair {
    uint64_t keyA = 0, keyB = 0;  // creation sequences: the trigger, then the other collider
    Ref<Collider> trigger, other;
    bool operator<(const OverlapPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool SameAs(const OverlapPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

struct PhysicsWorld::ContactPair {
    uint64_t keyA = 0, keyB = 0;  // creation sequences, keyA < keyB
    Ref<Collider> a, b;
    std::vector<ContactPoint> points;  // normals point from b toward a
    Vec3 impulse{0};                   // on a
    bool operator<(const ContactPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool SameAs(const ContactPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

PhysicsWorld::PhysicsWorld() : n_(std::make_unique<PhysicsNative>(*this)) {
    for (auto& row : layerMatrix_) row = ~0u;
    n_->world->setGravity(ToBt(gravity_));
}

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
    for (Rigidbody* b : bodies_) b->appliedMass_ = -1;  // re-apply per-body gravity
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    a &= 31;
    b &= 31;
    if (ignore) {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    } else {
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !(layerMatrix_[a & 31] & (1u << (b & 31))); }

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
    for (Collider* c : b->colliders_) c->childIndex_ = -1;
    b->compound_.reset();
    b->shapeDirty_ = true;
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* b) {
    if (b->inWorld_ && b->native_) n_->world->removeRigidBody(b->native_.get());
    b->inWorld_ = false;
}

void PhysicsWorld::DropColliderObject(Collider* c) {
    if (c->object_) n_->world->removeCollisionObject(c->object_.get());
    c->object_.reset();
}

void PhysicsWorld::DetachColliderFromBody(Collider* c) {
    Rigidbody* b = c->body_;
    c->body_ = nullptr;
    c->childIndex_ = -1;
    if (!b) return;
    const auto it = std::find(b->colliders_.begin(), b->colliders_.end(), c);
    if (it == b->colliders_.end()) return;  // a trigger that only moved with the body
    MarkBodyDirty(b);
    b->colliders_.erase(it);
}

void PhysicsWorld::QueueBuild(Collider* c) {
    if (std::find(pendingColliders_.begin(), pendingColliders_.end(), c) == pendingColliders_.end())
        pendingColliders_.push_back(c);
}

// ---- building -------------------------------------------------------------------------------------------------

void PhysicsWorld::SyncPending() {
    if (stepping_) return;  // queries from inside Bullet's step (wheel rays) must not change the world
    if (bodiesDirty_) {
        // A body came or went: colliders may now belong to another body (or none).
        bodiesDirty_ = false;
        for (Collider* c : colliders_) {
            Rigidbody* want = c->attachedRigidbody();
            const bool built = c->object_ || c->childIndex_ >= 0 || (c->body_ && !c->isTrigger);
            if (built && want == c->body_) continue;
            QueueBuild(c);
        }
    }
    if (!pendingColliders_.empty()) {
        auto todo = std::move(pendingColliders_);
        pendingColliders_.clear();
        for (Collider* c : todo) BuildCollider(c);
    }
    for (Rigidbody* b : bodies_)
        if (b->shapeDirty_) BuildBody(b);
}

void PhysicsWorld::BuildCollider(Collider* c) {
    DropColliderObject(c);
    DetachColliderFromBody(c);
    Rigidbody* body = c->attachedRigidbody();
    c->builtKey_ = c->MakeShapeKey();
    c->builtTrigger_ = c->isTrigger;
    c->builtScale_ = c->transform()->lossyScale();
    c->body_ = body;
    if (body && !c->isTrigger) {
        if (dynamic_cast<MeshCollider*>(c)) {
            Log::Error("MeshCollider on " + c->gameObject()->Path() + " is under a rigid body; it is ignored");
            c->body_ = nullptr;
            return;
        }
        c->shape_.reset();
        body->colliders_.push_back(c);
        c->childIndex_ = int(body->colliders_.size()) - 1;  // placeholder until the compound is made
        MarkBodyDirty(body);
        return;
    }
    c->shape_ = c->CreateShape(c->builtScale_);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c->shape_.get());
    o->setUserIndex(kNativeCollider);
    o->setUserPointer(c);
    int flags = o->getCollisionFlags();
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (dynamic_cast<MeshCollider*>(c)) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    o->setCollisionFlags(flags);
    o->setFriction(0.6f);
    o->setActivationState(DISABLE_DEACTIVATION);
    Transform* t = c->transform();
    o->setWorldTransform(ToBt(t->position() + t->rotation() * ScaledCenter(c), t->rotation()));
    c->syncedVersion_ = t->version();
    c->object_ = std::move(o);
    n_->world->addCollisionObject(c->object_.get(), 1, -1);
}

void PhysicsWorld::BuildBody(Rigidbody* b) {
    b->shapeDirty_ = false;
    RemoveBodyFromWorld(b);
    Transform* t = b->transform();
    const Quat bodyRot = t->rotation();
    const Vec3 bodyPos = t->position();
    const Quat inv = glm::inverse(bodyRot);

    auto compound = std::make_unique<btCompoundShape>(b->colliders_.size() > 1);
    for (size_t i = 0; i < b->colliders_.size(); ++i) {
        Collider* c = b->colliders_[i];
        c->builtKey_ = c->MakeShapeKey();
        c->builtScale_ = c->transform()->lossyScale();
        c->shape_ = c->CreateShape(c->builtScale_);
        c->childIndex_ = int(i);
        Transform* ct = c->transform();
        const Vec3 worldCenter = ct->position() + ct->rotation() * ScaledCenter(c);
        const Vec3 local = inv * (worldCenter - bodyPos) - b->centerOfMass;
        compound->addChildShape(ToBt(local, inv * ct->rotation()), c->shape_.get());
    }
    btVector3 inertia(0, 0, 0);
    const float mass = std::max(b->mass, 1e-4f);
    if (compound->getNumChildShapes() > 0) {
        compound->calculateLocalInertia(mass, inertia);
    } else {
        inertia = btVector3(1, 1, 1) * (0.1f * mass);
    }

    const btTransform pose = ToBt(bodyPos + bodyRot * b->centerOfMass, bodyRot);
    if (!b->native_) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &n_->emptyShape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.6f;
        info.m_restitution = 0;
        b->native_ = std::make_unique<btRigidBody>(info);
        b->native_->setUserIndex(kNativeBody);
        b->native_->setUserPointer(b);
        b->native_->setActivationState(DISABLE_DEACTIVATION);
        b->native_->setFlags(b->native_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->native_->setLinearVelocity(ToBt(b->pendingVelocity_));
        b->native_->setAngularVelocity(ToBt(b->pendingAngular_));
        b->native_->setWorldTransform(pose);
        b->native_->setInterpolationWorldTransform(pose);
        b->syncedVersion_ = t->version();
    }
    b->native_->setCollisionShape(compound->getNumChildShapes() > 0 ? static_cast<btCollisionShape*>(compound.get())
                                                                    : &n_->emptyShape);
    b->compound_ = std::move(compound);
    b->appliedMass_ = -1;  // mass properties follow the new shape
    ApplyBodySettings(b);
    n_->world->addRigidBody(b->native_.get(), 1, -1);
    b->inWorld_ = true;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody* b) {
    btRigidBody* r = b->native_.get();
    if (!r) return;
    const bool kinematicChanged = b->appliedKinematic_ != b->isKinematic;
    const bool massChanged = b->appliedMass_ != b->mass || b->appliedCenter_ != b->centerOfMass;
    if (kinematicChanged || massChanged || b->appliedGravity_ != b->useGravity) {
        const bool wasIn = b->inWorld_;
        RemoveBodyFromWorld(b);
        if (b->appliedCenter_ != b->centerOfMass && b->compound_ && b->appliedMass_ >= 0) {
            b->appliedCenter_ = b->centerOfMass;
            b->appliedMass_ = b->mass;
            MarkBodyDirty(b);  // children move relative to the new centre
            BuildBody(b);
            return;
        }
        btVector3 inertia(0, 0, 0);
        const float mass = std::max(b->mass, 1e-4f);
        if (b->compound_ && b->compound_->getNumChildShapes() > 0) b->compound_->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * (0.1f * mass);
        int flags = r->getCollisionFlags();
        if (b->isKinematic) {
            r->setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            r->setLinearVelocity(btVector3(0, 0, 0));
            r->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            r->setMassProps(mass, inertia);
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        }
        r->setCollisionFlags(flags);
        r->updateInertiaTensor();
        r->setGravity(b->useGravity && !b->isKinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
        r->setDamping(0, 0);  // drag is applied by the world, the same way for every body
        b->appliedKinematic_ = b->isKinematic;
        b->appliedMass_ = b->mass;
        b->appliedGravity_ = b->useGravity;
        b->appliedCenter_ = b->centerOfMass;
        if (wasIn) {
            n_->world->addRigidBody(r, 1, -1);
            b->inWorld_ = true;
        }
    }
    if (b->appliedConstraints_ != b->constraints) {
        const int32_t f = b->constraints;
        r->setLinearFactor(btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1, f & kFreezePositionZ ? 0 : 1));
        r->setAngularFactor(btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1, f & kFreezeRotationZ ? 0 : 1));
        b->appliedConstraints_ = f;
    }
    if (b->continuousCollision) {
        btVector3 lo, hi;
        r->getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 ext = hi - lo;
        const float smallest = std::max(0.05f, std::min({ext.x(), ext.y(), ext.z()}));
        r->setCcdMotionThreshold(smallest * 0.5f);
        r->setCcdSweptSphereRadius(smallest * 0.4f);
    } else {
        r->setCcdMotionThreshold(0);
    }
}

void PhysicsWorld::PlaceBodyAtTransform(Rigidbody* b) {
    if (!b->native_) return;
    Transform* t = b->transform();
    const btTransform pose = ToBt(t->position() + t->rotation() * b->centerOfMass, t->rotation());
    b->native_->setWorldTransform(pose);
    b->native_->setInterpolationWorldTransform(pose);
    if (b->inWorld_) n_->world->updateSingleAabb(b->native_.get());
    b->syncedVersion_ = t->version();
}

// ---- stepping -------------------------------------------------------------------------------------------------

void PhysicsWorld::PushTransforms(float dt) {
    // Shapes edited through their fields are rebuilt.
    for (Collider* c : colliders_) {
        if (c->MakeShapeKey() != c->builtKey_ || c->isTrigger != c->builtTrigger_ ||
            c->transform()->lossyScale() != c->builtScale_) {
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
    for (Collider* c : colliders_) {
        if (!c->object_) continue;
        Transform* t = c->transform();
        if (t->version() == c->syncedVersion_) continue;
        c->object_->setWorldTransform(ToBt(t->position() + t->rotation() * ScaledCenter(c), t->rotation()));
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
        t->SetPositionAndRotation(FromBt(pose.getOrigin()) - rot * b->centerOfMass, rot);
        b->syncedVersion_ = t->version();
    }
}

void PhysicsWorld::PhysicsStep(float dt) {
    PushTransforms(dt);
    stepping_ = true;
    n_->world->stepSimulation(dt, 0);
    stepping_ = false;
    ++steps_;
    PullTransforms();
    for (auto& fn : afterStep) fn(dt);
    FindContacts();
    DeliverTriggers();
    DeliverCollisions();
}

void PhysicsWorld::SceneUnloading(Scene&) {
    overlaps_.clear();
    contacts_.clear();
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* o, int childIndex) const {
    if (Collider* c = AsCollider(o)) return c;
    Rigidbody* b = AsBody(o);
    return b ? b->ColliderAt(childIndex) : nullptr;
}

void PhysicsWorld::FindContacts() {
    newOverlaps_.clear();
    newContacts_.clear();
    btDispatcher* d = n_->world->getDispatcher();
    const int count = d->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        const Collider* ta = AsCollider(oa);
        const Collider* tb = AsCollider(ob);
        const bool triggerPair = (ta && ta->builtTrigger_) || (tb && tb->builtTrigger_);
        int nearest = 0;
        for (int p = 1; p < points; ++p)
            if (m->getContactPoint(p).getDistance() < m->getContactPoint(nearest).getDistance()) nearest = p;
        const btManifoldPoint& np = m->getContactPoint(nearest);
        if (triggerPair) {
            if (np.getDistance() > 0) continue;
            const bool aIsTrigger = ta && ta->builtTrigger_;
            Collider* trigger = aIsTrigger ? AsCollider(oa) : AsCollider(ob);
            Collider* other = aIsTrigger ? ColliderOf(ob, np.m_index1) : ColliderOf(oa, np.m_index0);
            if (!trigger || !other) continue;
            newOverlaps_.push_back({trigger->creationSequence(), other->creationSequence(), trigger, other});
            continue;
        }
        if (np.getDistance() > 0.01f) continue;
        Collider* ca = ColliderOf(oa, np.m_index0);
        Collider* cb = ColliderOf(ob, np.m_index1);
        if (!ca || !cb) continue;
        ContactPair pair;
        const bool swap = ca->creationSequence() > cb->creationSequence();
        pair.a = swap ? cb : ca;
        pair.b = swap ? ca : cb;
        pair.keyA = pair.a->creationSequence();
        pair.keyB = pair.b->creationSequence();
        const float sign = swap ? -1.0f : 1.0f;  // Bullet's normal points from body1 toward body0
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& mp = m->getContactPoint(p);
            if (mp.getDistance() > 0.01f) continue;
            ContactPoint cp;
            cp.point = FromBt((mp.getPositionWorldOnA() + mp.getPositionWorldOnB()) * 0.5f);
            cp.normal = FromBt(mp.m_normalWorldOnB) * sign;
            cp.separation = mp.getDistance();
            pair.points.push_back(cp);
            pair.impulse += FromBt(mp.m_normalWorldOnB) * (sign * mp.getAppliedImpulse());
        }
        newContacts_.push_back(std::move(pair));
    }
    // One entry per collider pair, in a fixed order (creation sequences, never addresses).
    std::sort(newOverlaps_.begin(), newOverlaps_.end());
    newOverlaps_.erase(std::unique(newOverlaps_.begin(), newOverlaps_.end(),
                                   [](const OverlapPair& x, const OverlapPair& y) { return x.SameAs(y); }),
                       newOverlaps_.end());
    std::stable_sort(newContacts_.begin(), newContacts_.end());
    std::vector<ContactPair> merged;
    for (auto& c : newContacts_) {
        if (!merged.empty() && merged.back().SameAs(c)) {
            auto& m = merged.back();
            m.points.insert(m.points.end(), c.points.begin(), c.points.end());
            m.impulse += c.impulse;
        } else {
            merged.push_back(std::move(c));
        }
    }
    newContacts_ = std::move(merged);
}

namespace {

// Components that hear about a contact of `c`: those on its object and, when different, on its body's object.
template <class Fn>
void ForEachListener(Collider* c, Fn&& fn) {
    GameObject* own = c->gameObject();
    GameObject* bodyObject = nullptr;
    if (Rigidbody* b = c->movesWith()) bodyObject = b->gameObject();
    for (GameObject* o : {own, bodyObject == own ? nullptr : bodyObject}) {
        if (!o || !o->activeInHierarchy()) continue;
        // Copy: a listener may add components.
        std::vector<Ref<Component>> list;
        for (auto& comp : o->components()) list.emplace_back(comp.get());
        for (auto& r : list) {
            Component* comp = r.get();
            if (!comp || !comp->awoken() || !o->activeInHierarchy()) continue;
            fn(*comp);
        }
    }
}

enum class TriggerEvent { Enter, Stay, Exit };

void SendTrigger(TriggerEvent e, Collider* self, Collider* other) {
    ForEachListener(self, [&](Component& comp) {
        switch (e) {
            case TriggerEvent::Enter: comp.OnTriggerEnter(*other); break;
            case TriggerEvent::Stay: comp.OnTriggerStay(*other); break;
            case TriggerEvent::Exit: comp.OnTriggerExit(*other); break;
        }
    });
}

}  // namespace

void PhysicsWorld::DeliverTriggers() {
    struct Event {
        TriggerEvent kind;
        Ref<Collider> trigger, other;
    };
    std::vector<Event> events;
    size_t i = 0, j = 0;
    const auto& old = overlaps_;
    const auto& now = newOverlaps_;
    std::vector<Event> enters, stays;
    while (i < old.size() || j < now.size()) {
        if (j == now.size() || (i < old.size() && old[i] < now[j])) {
            events.push_back({TriggerEvent::Exit, old[i].trigger, old[i].other});
            ++i;
        } else if (i == old.size() || now[j] < old[i]) {
            enters.push_back({TriggerEvent::Enter, now[j].trigger, now[j].other});
            ++j;
        } else {
            stays.push_back({TriggerEvent::Stay, now[j].trigger, now[j].other});
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), enters.begin(), enters.end());
    events.insert(events.end(), stays.begin(), stays.end());
    overlaps_ = newOverlaps_;
    for (auto& e : events) {
        Collider* t = e.trigger.get();
        Collider* o = e.other.get();
        if (!t || !o) continue;
        SendTrigger(e.kind, t, o);
        if (e.trigger.get() && e.other.get()) SendTrigger(e.kind, o, t);
    }
}

void PhysicsWorld::DeliverCollisions() {
    std::vector<ContactPair> enters;
    size_t i = 0;
    for (auto& c : newContacts_) {
        while (i < contacts_.size() && contacts_[i] < c) ++i;
        if (i < contacts_.size() && contacts_[i].SameAs(c)) continue;
        enters.push_back(c);
    }
    contacts_ = std::move(newContacts_);
    newContacts_.clear();
    for (auto& pair : enters) {
        Collider* a = pair.a.get();
        Collider* b = pair.b.get();
        if (!a || !b) continue;
        Rigidbody* ra = a->movesWith();
        Rigidbody* rb = b->movesWith();
        const Vec3 va = ra ? ra->preStepVelocity_ : Vec3(0);
        const Vec3 vb = rb ? rb->preStepVelocity_ : Vec3(0);
        auto describe = [&](Collider* self, Collider* other, Rigidbody* otherBody, Vec3 rel, float sign) {
            Collision c;
            c.collider = other;
            c.rigidbody = otherBody;
            c.gameObject = other->gameObject();
            c.transform = other->transform();
            c.relativeVelocity = rel;
            c.impulse = pair.impulse * sign;
            for (auto p : pair.points) {
                p.normal *= sign;
                p.thisCollider = self;
                p.otherCollider = other;
                c.contacts.push_back(p);
            }
            return c;
        };
        const Collision forA = describe(a, b, rb, vb - va, 1.0f);
        ForEachListener(a, [&](Component& comp) { comp.OnCollisionEnter(forA); });
        if (!pair.a.get() || !pair.b.get()) continue;
        const Collision forB = describe(b, a, ra, va - vb, -1.0f);
        ForEachListener(b, [&](Component& comp) { comp.OnCollisionEnter(forB); });
    }
}

}  // namespace sky
