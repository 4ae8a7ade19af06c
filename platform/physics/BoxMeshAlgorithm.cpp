#include "platform/physics/BoxMeshAlgorithm.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/MeshRayGrid.h"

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
          threshold_(bullet.m_manifoldPtr->getContactBreakingThreshold() + result.m_closestPointDistanceThreshold),
          reach_(threshold_ + mesh->getCollisionShape()->getMargin()) {}

    void processTriangle(btVector3* triangle, int part, int index) override {
        if (!TestTriangleAgainstAabb2(triangle, bullet_.getAabbMin(), bullet_.getAabbMax())) return;
        if (BoxMeshAlgorithm::ClearlyApart(triangle, halfExtents_, boxInMesh_, threshold_)) return;
        if (BoxMeshAlgorithm::SeparatedBeyond(triangle, halfExtents_, boxInMesh_, reach_)) return;
        bullet_.processTriangle(triangle, part, index);
    }

private:
    btConvexTriangleCallback& bullet_;
    btVector3 halfExtents_;
    btTransform boxInMesh_;
    btScalar threshold_;
    btScalar reach_;  // the farthest a point Bullet keeps may lie from the box: its threshold, the triangle's margin
};

// Bullet's rounding, and ours, on distances worked at coordinates up to `scale` metres from the mesh's origin: a
// centimetre and a little more far out.
btScalar RoundingSlack(btScalar scale) { return btScalar(0.01) + scale * btScalar(1e-5); }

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
    // The mesh's grid hands on the triangles near the box in the tree's own order, without the walk down the
    // tree's large upper boxes of a long winding road. The triangles of the walk it leaves out lie centimetres
    // beyond the box's contact reach, where Bullet finds no point (as for SeparatedBeyond).
    if (const MeshRayGrid* grid = MeshRayGrid::Of(shape))
        grid->ProcessBox(near, triangles_.getAabbMin(), triangles_.getAabbMax());
    else shape->processAllTriangles(&near, triangles_.getAabbMin(), triangles_.getAabbMax());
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
    // Bullet works the same distance in world space in another order.
    const btScalar scale =
        std::max({std::fabs(centre.x()), std::fabs(centre.y()), std::fabs(centre.z()), std::fabs(triangle[0].x()),
                  std::fabs(triangle[0].y()), std::fabs(triangle[0].z())});
    const btScalar slack = RoundingSlack(scale) + reach * btScalar(1e-5);
    return gap > threshold + slack;
}

// The box's other separating axes against the triangle, worked in the box's frame where it is an axis-aligned box
// at the origin: its own three faces, and the nine crossings of its edges with the triangle's. Bullet's distance
// (the closest points its GJK finds between the box's core and the triangle, less both margins) is never below
// the gap along any axis, so a gap wider than `reach` and the slack leaves Bullet nothing to keep.
bool BoxMeshAlgorithm::SeparatedBeyond(const btVector3* triangle, const btVector3& halfExtents, const btTransform& box,
                                       btScalar reach) {
    const btVector3& centre = box.getOrigin();
    const btMatrix3x3& axes = box.getBasis();
    const btVector3 u[3] = {(triangle[0] - centre) * axes, (triangle[1] - centre) * axes,
                            (triangle[2] - centre) * axes};
    btScalar scale = std::max({std::fabs(centre.x()), std::fabs(centre.y()), std::fabs(centre.z())});
    for (int k = 0; k < 3; ++k)
        scale = std::max({scale, std::fabs(triangle[k].x()), std::fabs(triangle[k].y()), std::fabs(triangle[k].z())});
    const btScalar margin = reach + RoundingSlack(scale);
    for (int i = 0; i < 3; ++i) {
        const btScalar lo = std::min({u[0][i], u[1][i], u[2][i]});
        const btScalar hi = std::max({u[0][i], u[1][i], u[2][i]});
        if (lo > halfExtents[i] + margin || hi < -halfExtents[i] - margin) return true;
    }
    for (int k = 0; k < 3; ++k) {
        const btVector3 edge = u[(k + 1) % 3] - u[k];
        for (int i = 0; i < 3; ++i) {
            // The axis box axis i x edge has no part along i: its parts along the other two.
            const int a = (i + 1) % 3, b = (i + 2) % 3;
            const btScalar la = -edge[b], lb = edge[a];
            const btScalar length2 = la * la + lb * lb;
            if (!(length2 > btScalar(1e-12))) continue;  // the edge runs along the box's axis: no new axis
            const btScalar p0 = la * u[0][a] + lb * u[0][b];
            const btScalar p1 = la * u[1][a] + lb * u[1][b];
            const btScalar p2 = la * u[2][a] + lb * u[2][b];
            const btScalar radius =
                halfExtents[a] * std::fabs(la) + halfExtents[b] * std::fabs(lb) + margin * std::sqrt(length2);
            if (std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius) return true;
        }
    }
    return false;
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
