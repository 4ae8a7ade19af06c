#pragma once
// A box against a triangle mesh (physics internals): a car's body over the road and beside its walls. Bullet's
// convex-against-mesh algorithm hands every triangle in the box's bounds to its triangle callback, which
// first checks whether the box lies wholly on one side of the triangle's plane, with two support-point
// look-ups and two matrix inversions per triangle; a car over the road meets a handful of triangles a step
// and almost all of them fail that check. This algorithm does Bullet's work in Bullet's order (the same
// manifold, made and released at the same moments, the same triangles in the same order) but drops the
// triangles the box clearly clears first, with the box's own projection on the triangle's normal: only
// those Bullet's check would drop too (a slack keeps rounding on Bullet's side), so the contacts are the same.
// Of the triangles that pass that check, nearly all still lie wide of the box (a wall's plane runs through a
// car that is nowhere near that stretch of wall), and Bullet's GJK finds no point on them at a few thousand
// instructions each: the box's other separating axes drop those first, again only where Bullet keeps nothing.
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btConvexConcaveCollisionAlgorithm.h>

#include "platform/physics/DiscreteCollisionAlgorithm.h"

namespace sky {

class BoxMeshAlgorithm final : public DiscreteCollisionAlgorithm {
public:
    BoxMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                     const btCollisionObjectWrapper* b, bool swapped);
    ~BoxMeshAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Whether a box (half extents with margin, centre and axes in the triangle's space) lies wholly on one side
    // of the triangle's plane by more than `threshold` plus a rounding slack: such a triangle cannot touch it.
    static bool ClearlyApart(const btVector3* triangle, const btVector3& halfExtents, const btTransform& box,
                             btScalar threshold);
    // Whether a box (as above) and a triangle lie apart by more than `reach` plus a rounding slack along one of
    // the box's face normals or the crossings of its edges with the triangle's: no point of theirs is that close.
    static bool SeparatedBeyond(const btVector3* triangle, const btVector3& halfExtents, const btTransform& box,
                                btScalar reach);

    // The dispatcher's maker for box-mesh pairs (`swapped`: the mesh comes first).
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped) { m_swapped = swapped; }
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
    };

private:
    btConvexTriangleCallback triangles_;  // Bullet's per-triangle work, and the pair's manifold
    bool swapped_;
};

}  // namespace sky
