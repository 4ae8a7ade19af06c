#include "platform/physics/BoxMeshAlgorithm.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

namespace sky {

namespace {

// Bullet's triangle callback behind the box's own plane test: the triangles that reach Bullet are those
// outside the box's bounds (Bullet drops them again at once) and those near enough to the box to be tested.
class NearTriangles final : public btTriangleCallback {
public:
    NearTriangles(btConvexTriangleCallback& bullet, const btCollisionObjectWrapper* box,
                  const btCollisionObjectWrapper* mesh, const btManifoldResult& result)
        : bullet_(bullet),
          halfExtents_(static_cast<const btBoxShape*>(box->getCollisionShape())->getHalfExtentsWithMargin()),
          boxInMesh_(mesh->getWorldTransform().inverse() * box->getWorldTransform()),
          threshold_(bullet.m_manifoldPtr->getContactBreakingThreshold() + result.m_closestPointDistanceThreshold) {}

    void processTriangle(btVector3* triangle, int part, int index) override {
        if (!TestTriangleAgainstAabb2(triangle, bullet_.getAabbMin(), bullet_.getAabbMax())) return;
        if (BoxMeshAlgorithm::ClearlyApart(triangle, halfExtents_, boxInMesh_, threshold_)) return;
        bullet_.processTriangle(triangle, part, index);
    }

private:
    btConvexTriangleCallback& bullet_;
    btVector3 halfExtents_;
    btTransform boxInMesh_;
    btScalar threshold_;
};

}  // namespace

BoxMeshAlgorithm::BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                                   const btCollisionObjectWrapper* b, bool swapped)
    : DiscreteCollisionAlgorithm(ci, a, b), triangles_(ci.m_dispatcher1, a, b, swapped), swapped_(swapped) {}

BoxMeshAlgorithm::~BoxMeshAlgorithm() = default;

void BoxMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (triangles_.m_manifoldPtr) manifolds.push_back(triangles_.m_manifoldPtr);
}

// Bullet's convex-against-concave step for a mesh, with the box's plane test in front of its triangle callback.
void BoxMeshAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        const btDispatcherInfo& info, btManifoldResult* result) {
    const btCollisionObjectWrapper* box = swapped_ ? b : a;
    const btCollisionObjectWrapper* mesh = swapped_ ? a : b;
    const auto* shape = static_cast<const btConcaveShape*>(mesh->getCollisionShape());
    result->setPersistentManifold(triangles_.m_manifoldPtr);
    triangles_.setTimeStepAndCounters(shape->getMargin(), info, box, mesh, result);
    triangles_.m_manifoldPtr->setBodies(box->getCollisionObject(), mesh->getCollisionObject());
    NearTriangles near(triangles_, box, mesh, *result);
    shape->processAllTriangles(&near, triangles_.getAabbMin(), triangles_.getAabbMax());
    result->refreshContactPoints();
    triangles_.clearWrapperData();
}

bool BoxMeshAlgorithm::ClearlyApart(const btVector3* triangle, const btVector3& halfExtents, const btTransform& box,
                                    btScalar threshold) {
    btVector3 normal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    const btScalar length2 = normal.length2();
    if (!(length2 > btScalar(1e-12)) || !std::isfinite(length2)) return false;  // no plane to speak of
    normal /= std::sqrt(length2);
    const btMatrix3x3& axes = box.getBasis();
    const btScalar reach = halfExtents.x() * std::fabs(normal.dot(axes.getColumn(0))) +
                           halfExtents.y() * std::fabs(normal.dot(axes.getColumn(1))) +
                           halfExtents.z() * std::fabs(normal.dot(axes.getColumn(2)));
    const btVector3& centre = box.getOrigin();
    const btScalar gap = std::fabs(normal.dot(centre - triangle[0])) - reach;
    // Bullet works the same distance in world space in another order: a centimetre, and a little more far
    // from the origin, covers its rounding.
    const btScalar scale =
        std::max({std::fabs(centre.x()), std::fabs(centre.y()), std::fabs(centre.z()), std::fabs(triangle[0].x()),
                  std::fabs(triangle[0].y()), std::fabs(triangle[0].z())});
    const btScalar slack = btScalar(0.01) + scale * btScalar(1e-5) + reach * btScalar(1e-5);
    return gap > threshold + slack;
}

btCollisionAlgorithm* BoxMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* a,
                                                                             const btCollisionObjectWrapper* b) {
    // The dispatcher's pool holds elements of Bullet's own algorithms' size.
    static_assert(sizeof(BoxMeshAlgorithm) <= sizeof(btConvexConcaveCollisionAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxMeshAlgorithm));
    return new (memory) BoxMeshAlgorithm(ci, a, b, m_swapped);
}

}  // namespace sky
