#pragma once
// A sphere collider; a non-uniform scale uses its largest axis.
#include "platform/physics/Collider.h"

namespace sky {

class SphereCollider final : public Collider {
    SKY_TYPE(SphereCollider)
public:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    ShapeKey MakeShapeKey() const override;

    float radius = 0.5f;  // metres, local (unscaled)
};

}  // namespace sky
