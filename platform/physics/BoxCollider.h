#pragma once
// A box collider.
#include "platform/physics/Collider.h"

namespace sky {

class BoxCollider final : public Collider {
    SKY_TYPE(BoxCollider)
public:
    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    ShapeKey MakeShapeKey() const override;

    Vec3 size{1, 1, 1};  // full edge lengths in local space, metres (unscaled)
};

}  // namespace sky
