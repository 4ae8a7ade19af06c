#pragma once
// A body's compound of boxes against a triangle mesh (physics internals): every car, each step, against the road
// and against its walls, whose bounds span the whole track. Bullet's compound algorithm wraps each child's
// box-mesh work (BoxMeshAlgorithm) in a refresh pass over the children's manifolds through their algorithms, and
// works the child's pose and both bounds twice, once to test the child and once more to see whether to drop its
// algorithm, the mesh's bounds through a virtual look-up each time: a third of the cost of the box's own work on
// the road. This algorithm does the same steps in the same order (the same child algorithms made and released at
// the same moments, the same refreshes, the same wrappers and shape identifiers handed to the child) and works
// each of those once. A compound with a child other than a box, with more than 64 children or with its own tree
// of children goes to Bullet's algorithm.
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btTransform.h>

#include "platform/physics/CompoundPairAlgorithm.h"

namespace sky {

class CompoundMeshAlgorithm final : public CompoundPairAlgorithm {
public:
    CompoundMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b, bool swapped, btCollisionAlgorithmCreateFunc& bullet);
    ~CompoundMeshAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Whether this algorithm takes the compound: boxes only (64 at most), without a tree.
    static bool Takes(const btCollisionObjectWrapper* compound);

    // The dispatcher's maker for compound-mesh pairs (`swapped`: the mesh comes first): this algorithm when it
    // takes the pair, Bullet's compound algorithm otherwise.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(bool swapped);
        ~CreateFunc() override;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b) override;
        std::unique_ptr<btCollisionAlgorithmCreateFunc> bullet;  // Bullet's compound maker, this way round
    };

private:
    void MakeChildren(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* mesh);
    void DropChild(int i);
    void DropChildren();
    void ProcessChild(int i, const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* mesh,
                      const btTransform& pose, const btDispatcherInfo& info, btManifoldResult* result);

    btAlignedObjectArray<btCollisionAlgorithm*> children_;  // per child, its box-mesh algorithm while it has one
    btPersistentManifold* sharedManifold_;                  // the manifold the dispatcher offered, for the children
};

}  // namespace sky
