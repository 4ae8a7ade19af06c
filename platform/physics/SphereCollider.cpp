/*
 * Supplies the collider base with a Bullet sphere and a key of the values that define it.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(SphereCollider) {
    t.Base<Collider>();
    t.Field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    // Scale (1, -3, 2) with radius 0.5 gives 1.5; the floor keeps a zero scale from making an
    // empty sphere.
    return std::make_unique<btSphereShape>(std::max(1e-3f, radius * std::max({s.x, s.y, s.z})));
}

Collider::ShapeKey SphereCollider::MakeShapeKey() const { return {radius, center.x, center.y, center.z}; }

}  // namespace sky
