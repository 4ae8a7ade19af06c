#pragma once
// The base of our algorithms for a body's compound of boxes against one other shape (physics internals): a car
// against a mesh (CompoundMeshAlgorithm) or a trigger box (TriggerCompoundAlgorithm). Both hand the pair to
// Bullet's compound algorithm for good once the compound is rebuilt into one they do not take, and both keep the
// other side's bounds while it stays put (the road, its walls and its volumes do for the whole race).
#include <memory>

#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

#include "platform/physics/DiscreteCollisionAlgorithm.h"

class btCompoundShape;
class btManifoldResult;
struct btCollisionObjectWrapper;
struct btDispatcherInfo;

namespace sky {

class CompoundPairAlgorithm : public DiscreteCollisionAlgorithm {
public:
    // Bullet's compound maker for a pair with the compound first, or second when `swapped`.
    static std::unique_ptr<btCollisionAlgorithmCreateFunc> BulletMaker(bool swapped);

protected:
    // `swapped`: the compound is `b`; `bullet` makes Bullet's algorithm should the pair come to need it.
    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a,
                          const btCollisionObjectWrapper* b, bool swapped, btCollisionAlgorithmCreateFunc& bullet);
    ~CompoundPairAlgorithm() override;

    static const btCompoundShape* CompoundOf(const btCollisionObjectWrapper* w);
    const btCollisionObjectWrapper* CompoundSide(const btCollisionObjectWrapper* a,
                                                 const btCollisionObjectWrapper* b) const {
        return swapped_ ? b : a;
    }
    const btCollisionObjectWrapper* OtherSide(const btCollisionObjectWrapper* a,
                                              const btCollisionObjectWrapper* b) const {
        return swapped_ ? a : b;
    }

    // Bullet's algorithm, once the pair was handed to it: it answers for the pair from then on.
    btCollisionAlgorithm* bullet() const { return bullet_; }
    // Whether the compound was rebuilt since its children were made (its new revision is noted).
    bool CompoundRebuilt(const btCollisionObjectWrapper* compound);
    // Hands the pair to Bullet's compound algorithm, with `manifold` for its children, and runs its first step.
    void HandToBullet(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                      btPersistentManifold* manifold, const btDispatcherInfo& info, btManifoldResult* result);

    // The other side's bounds, worked again only once its object has been moved or given another shape (both
    // count in its update revision) or when the wrapper stands in for a part of the object.
    void KeepOtherBounds(const btCollisionObjectWrapper* other);
    const btVector3& otherMin() const { return otherMin_; }
    const btVector3& otherMax() const { return otherMax_; }

private:
    btVector3 otherMin_, otherMax_;
    int otherRevision_ = 0;  // the other side's object's update revision when its bounds were worked
    bool otherBoundsValid_ = false;
    btCollisionAlgorithm* bullet_ = nullptr;
    btCollisionAlgorithmCreateFunc& bulletMaker_;
    int revision_ = 0;  // the compound's update revision when its children were made
    bool swapped_;
};

}  // namespace sky
