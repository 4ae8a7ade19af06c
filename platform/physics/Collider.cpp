/*
 * Registers a collider with the current physics world while it is enabled, and finds its body and
 * world centre from the transform hierarchy.
 */
#include "platform/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace sky {

SKY_REGISTER(Collider) {
    t.Field("isTrigger", &Collider::isTrigger);
    t.Field("center", &Collider::center);
}

Collider::~Collider() { Detach(); }

void Collider::Detach() {
    if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(this);
}

void Collider::OnDisable() { Detach(); }

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent())
        if (auto* b = t->gameObject()->GetComponent<Rigidbody>()) {
            // A disabled body does not end the search; an enabled one further up can still claim
            // the collider.
            if (b->isActiveAndEnabled()) return b;
        }
    return nullptr;
}

Vec3 Collider::worldCenter() const {
    const Transform* t = transform();
    // Scale, then rotation, then translation: centre (0, 1, 0) at scale 2 lies 2 m along the
    // object's rotated y axis.
    return t->position() + t->rotation() * (center * t->lossyScale());
}

}  // namespace sky
