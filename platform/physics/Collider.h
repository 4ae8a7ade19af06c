#pragma once
// Base of every collider: a shape on an object. A collider belongs to the nearest rigid body on its own object
// or above it (a collider on a child moves with its parent's body); with none it is static. A trigger collider
// reports overlaps (OnTriggerEnter/Stay/Exit) and never pushes anything. The object's layer decides ray
// filtering ("Ignore Raycast") and the layer collision matrix.
#include <array>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btCollisionShape;
class btCollisionObject;

namespace sky {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
    SKY_TYPE(Collider)
public:
    ~Collider() override;

    // The rigid body this collider moves with, null when static.
    Rigidbody* attachedRigidbody() const;
    // The body the world has attached this collider to (as attachedRigidbody, without the search).
    Rigidbody* movesWith() const { return body_; }
    // World centre of the shape.
    Vec3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape in the object's space scaled by `scale`, centred on the origin (the centre offset is applied by
    // the world). Called by the world whenever ShapeKey changes.
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const = 0;
    // Values that, when changed, mean the shape must be built again (sizes, radii, a mesh's version).
    using ShapeKey = std::array<float, 8>;
    virtual ShapeKey MakeShapeKey() const = 0;

    bool isTrigger = false;  // reports overlaps instead of colliding
    Vec3 center{0, 0, 0};    // shape centre in the object's local space, metres (unscaled)

protected:
    // Leaves the world now (a derived collider whose data the shape uses calls it from its destructor).
    void Detach();

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // the world it is registered with, null when not in one
    // Set by the world while the collider is built:
    Rigidbody* body_ = nullptr;  // the body whose compound holds this shape (solid colliders on a body)
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object: static colliders and triggers
    int childIndex_ = -1;                        // index in the body's compound
    ShapeKey builtKey_{};
    bool builtTrigger_ = false;
    uint32_t syncedVersion_ = ~0u;  // transform version the own object was placed at
    Vec3 builtScale_{1, 1, 1};
};

}  // namespace sky
