#pragma once
// Box against box when one of the two is a trigger (physics internals). A trigger only needs to know whether
// the boxes overlap, not where and how deep: Bullet's box-box detector builds a full contact patch for each
// pair, every step, and the road's overlapping trigger volumes keep every car in a few such pairs. This test
// separates the boxes on the fifteen axes and, when none separates them, leaves one point at zero distance in
// the pair's manifold, the one the world reads trigger overlaps from. The manifold is made and released as
// Bullet's own box-box algorithm does, so the solid pairs' manifolds keep their order. Pairs of two solid
// boxes go to Bullet's algorithm.
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btTransform.h>

#include "platform/physics/DiscreteCollisionAlgorithm.h"

namespace sky {

class TriggerBoxAlgorithm final : public DiscreteCollisionAlgorithm {
public:
    TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                        const btCollisionObjectWrapper* b);
    ~TriggerBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Whether two boxes (half extents, poses) overlap: touching counts. Either centre well inside the other box
    // settles it; otherwise the separating axis test does (AxesOverlap).
    static bool Overlap(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                        const btTransform& poseB);
    static bool AxesOverlap(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                            const btTransform& poseB);
    // Whether a point lies inside a box (half extents, pose) by more than the rounding of that test: then the box
    // and any box centred on the point overlap, and the test would find no separating axis. The inset is a
    // centimetre, and a little more for large boxes far from the origin.
    static bool CentreWellInside(const btVector3& point, const btVector3& half, const btTransform& pose);
    // Whether the object is a trigger: it reports overlaps and takes no contact response.
    static bool IsTrigger(const btCollisionObject* o);

    // The dispatcher's maker for box pairs: this algorithm for a pair with a trigger, Bullet's otherwise.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        CreateFunc();
        ~CreateFunc() override;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
        std::unique_ptr<btCollisionAlgorithmCreateFunc> solid;  // Bullet's box-box maker
    };

private:
    btPersistentManifold* manifold_ = nullptr;  // the pair's, made here, released at destruction
};

}  // namespace sky
