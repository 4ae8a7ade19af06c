#pragma once
// A static triangle-mesh collider (roads, ground). Triangles are given in the object's local space; after
// changing them call MarkChanged(). Contacts on the shared edges of neighbouring triangles are smoothed, so a
// body sliding across the mesh does not bump on internal edges. Only static use is supported: on a rigid body
// the mesh is ignored with a logged error.
#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace sky {

class MeshCollider final : public Collider {
    SKY_TYPE(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    void SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    void MarkChanged() { ++meshVersion_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    int triangleCount() const { return int(indices_.size() / 3); }

    std::unique_ptr<btCollisionShape> CreateShape(const Vec3& scale) const override;
    ShapeKey MakeShapeKey() const override;

private:
    struct Native;                   // Bullet's mesh interface and edge info, alive as long as the shape
    std::vector<Vec3> vertices_;     // local space, metres
    std::vector<uint32_t> indices_;  // three per triangle
    uint32_t meshVersion_ = 0;       // grows with every change
    mutable std::shared_ptr<Native> native_;
};

}  // namespace sky
