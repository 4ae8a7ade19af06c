#include "platform/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Register.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshRayGrid.h"

namespace sky {

SKY_REGISTER(MeshCollider) { t.Base<Collider>(); }

// Bullet reads the triangles in place, so the scaled copy lives as long as the shape.
struct MeshCollider::Native {
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btTriangleInfoMap> edges;
    std::unique_ptr<MeshRayGrid> rays;  // the rays' shortcut to the tree's leaves
};

namespace {
// The shape keeps its mesh data alive.
class OwningMeshShape final : public btBvhTriangleMeshShape {
public:
    OwningMeshShape(btTriangleIndexVertexArray* a, std::shared_ptr<void> keep)
        : btBvhTriangleMeshShape(a, true, true), keep_(std::move(keep)) {}

private:
    std::shared_ptr<void> keep_;
};
}  // namespace

MeshCollider::MeshCollider() = default;
// Detaches here because the base destructor runs only after this class's triangles are gone.
MeshCollider::~MeshCollider() { Detach(); }

void MeshCollider::SetTriangles(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    // Drops an incomplete last triangle: 8 indices become 6.
    indices_.resize(indices_.size() / 3 * 3);
    MarkChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vec3& scale) const {
    if (indices_.empty()) return std::make_unique<btEmptyShape>();
    auto n = std::make_shared<Native>();
    n->vertices.reserve(vertices_.size());
    for (const Vec3& v : vertices_)
        n->vertices.push_back(ToBt(v * scale));
    n->indices.assign(indices_.begin(), indices_.end());
    btIndexedMesh part;
    part.m_numTriangles = int(n->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(n->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(n->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(n->vertices.data());
    part.m_vertexStride = sizeof(btVector3);
    part.m_vertexType = PHY_FLOAT;
    n->array = std::make_unique<btTriangleIndexVertexArray>();
    n->array->addIndexedMesh(part, PHY_INTEGER);
    auto shape = std::make_unique<OwningMeshShape>(n->array.get(), n);
    n->edges = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), n->edges.get());
    n->rays = std::make_unique<MeshRayGrid>(*shape->getOptimizedBvh(), n->vertices, n->indices);
    shape->setUserPointer(n->rays.get());  // the world's rays find it there
    native_ = n;
    return shape;
}

Collider::ShapeKey MeshCollider::MakeShapeKey() const { return {float(meshVersion_), center.x, center.y, center.z}; }

}  // namespace sky
