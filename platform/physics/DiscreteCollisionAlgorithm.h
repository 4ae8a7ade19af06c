#pragma once
// The base of our own collision algorithms (physics internals). The world steps discretely, so Bullet never asks
// them for a time of impact: swept bodies are handled by its own sweeps.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace sky {

class DiscreteCollisionAlgorithm : public btActivatingCollisionAlgorithm {
public:
    using btActivatingCollisionAlgorithm::btActivatingCollisionAlgorithm;

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) final {
        return 1;
    }
};

}  // namespace sky
