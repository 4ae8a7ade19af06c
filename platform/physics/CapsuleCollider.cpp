#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(CapsuleCollider) {
    t.Base<Collider>();
    t.Field("radius", &CapsuleCollider::radius);
    t.Field("height", &CapsuleCollider::height);
    t.Field("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vec3& scale) const {
    const Vec3 s = glm::abs(scale);
    const int axis = std::clamp(int(direction), 0, 2);
    const float along = s[axis];
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    const float r = std::max(1e-3f, radius * across);
    // Bullet's height is the straight part between the caps.
    const float straight = std::max(0.0f, height * along - 2 * r);
    switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(r, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, straight);
    default: return std::make_unique<btCapsuleShape>(r, straight);
    }
}

Collider::ShapeKey CapsuleCollider::MakeShapeKey() const {
    return {radius, height, float(direction), center.x, center.y, center.z};
}

}  // namespace sky
