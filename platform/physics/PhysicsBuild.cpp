// Building the Bullet side of colliders and bodies, and applying their settings.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsPairs.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sky {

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
        for (Collider* c : todo)
            BuildCollider(c);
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
    o->setWorldTransform(ToBt(t->position() + t->rotation() * ScaledCenterOf(c), t->rotation()));
    c->syncedVersion_ = t->version();
    c->object_ = std::move(o);
    n_->world->addCollisionObject(c->object_.get(), 1, -1);
    if (!body) {
        // A static collider's box is made once, with the contact margin Bullet's step gives it, and Bullet's
        // step leaves it asleep (it looked at every one of the road's many volumes each step); moved by code,
        // its box follows where the world notices the move.
        n_->world->updateSingleAabb(c->object_.get());
        c->object_->forceActivationState(ISLAND_SLEEPING);
    }
    n_->solidsDirty = true;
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
        const Vec3 worldCenter = ct->position() + ct->rotation() * ScaledCenterOf(c);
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
    n_->solidsDirty = true;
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
            n_->solidsDirty = true;
            b->inWorld_ = true;
        }
    }
    if (b->appliedConstraints_ != b->constraints) {
        const int32_t f = b->constraints;
        r->setLinearFactor(
            btVector3(f & kFreezePositionX ? 0 : 1, f & kFreezePositionY ? 0 : 1, f & kFreezePositionZ ? 0 : 1));
        r->setAngularFactor(
            btVector3(f & kFreezeRotationX ? 0 : 1, f & kFreezeRotationY ? 0 : 1, f & kFreezeRotationZ ? 0 : 1));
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

// Moves the native body to its transform without touching its velocity. The broadphase box is
// refreshed at once so that queries before the next step find it there, and the stored version
// stops PushTransforms from placing it again.
void PhysicsWorld::PlaceBodyAtTransform(Rigidbody* b) {
    if (!b->native_) return;
    Transform* t = b->transform();
    const btTransform pose = ToBt(t->position() + t->rotation() * b->centerOfMass, t->rotation());
    b->native_->setWorldTransform(pose);
    b->native_->setInterpolationWorldTransform(pose);
    if (b->inWorld_) n_->world->updateSingleAabb(b->native_.get());
    b->syncedVersion_ = t->version();
}

}  // namespace sky
