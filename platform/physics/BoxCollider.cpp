#include "platform/physics/BoxCollider.h"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.h"
#include "platform/physics/BulletConvert.h"

namespace sky {

SKY_REGISTER(BoxCollider) {
    t.Base<Collider>();
    t.Field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vec3& scale) const {
    const Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-3f));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps a collision margin inside the box; small boxes need a smaller one.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return shape;
}

Collider::ShapeKey BoxCollider::MakeShapeKey() const { return {size.x, size.y, size.z, center.x, center.y, center.z}; }

}  // namespace sky
