#pragma once
// A body's compound of boxes against a trigger box (physics internals): every car sits in a few of the road's
// trigger volumes (and checkpoints, fall-off boxes) at every step. Bullet's compound algorithm would keep one
// box-box algorithm per child, with its per-pair wrappers, refreshes and bounds look-ups around the triggers'
// overlap test, at about three times the cost of the test itself. This algorithm keeps, per child, only the
// manifold such a child algorithm would keep, made and released at the very moments Bullet's compound algorithm
// makes and releases its children (a child's bounds meeting the trigger's, or no longer; a changed compound),
// and fills it as the triggers' box test does (TriggerBoxAlgorithm): one point at zero distance, naming the
// child, while the boxes overlap. The world's manifolds keep their order, so the race is the same. A compound
// with a child other than a box, or with its own tree of children, goes to Bullet's algorithm.
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btVector3.h>

#include "platform/physics/CompoundPairAlgorithm.h"

class btCompoundShape;

namespace sky {

class TriggerCompoundAlgorithm final : public CompoundPairAlgorithm {
public:
    TriggerCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                             const btCollisionObjectWrapper* b, bool swapped, btCollisionAlgorithmCreateFunc& bullet);
    ~TriggerCompoundAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    // Whether this algorithm takes the pair: a trigger in it, the other a compound of boxes without a tree.
    static bool Takes(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* box);

    // The dispatcher's maker for compound-box pairs (`swapped`: the box comes first): this algorithm when it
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
    struct Child {
        bool present = false;                      // Bullet's child algorithm would exist
        bool near = false;                         // the child's bounds meet the trigger's, this step
        btPersistentManifold* manifold = nullptr;  // its manifold (none when the pair never collides)
    };
    void MakeChildren(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* box);
    void DropChild(Child& c);
    void DropChildren();

    btAlignedObjectArray<Child> children_;
};

}  // namespace sky
