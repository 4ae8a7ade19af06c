#pragma once
// A capsule collider: a cylinder with hemispherical ends along one local axis.
#include "platform/physics/Collider.h"

namespace sky {

class CapsuleCollider final : public Collider {
    SKY_TYPE(CapsuleCollider)
public:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    ShapeKey MakeShapeKey() const override;

    float radius = 0.5f;    // metres, local
    float height = 2;       // total length including both caps, metres, local
    int32_t direction = 1;  // axis of the length: 0 x, 1 y, 2 z
};

}  // namespace sky
