#include "platform/physics/CompoundPairAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace sky {

std::unique_ptr<btCollisionAlgorithmCreateFunc> CompoundPairAlgorithm::BulletMaker(bool swapped) {
    if (swapped) return std::make_unique<btCompoundCollisionAlgorithm::SwappedCreateFunc>();
    return std::make_unique<btCompoundCollisionAlgorithm::CreateFunc>();
}

CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                             bool swapped, btCollisionAlgorithmCreateFunc& bullet)
    : DiscreteCollisionAlgorithm(ci, a, b), bulletMaker_(bullet), swapped_(swapped) {
    revision_ = CompoundOf(CompoundSide(a, b))->getUpdateRevision();
}

CompoundPairAlgorithm::~CompoundPairAlgorithm() {
    if (!bullet_) return;
    bullet_->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(bullet_);
}

const btCompoundShape* CompoundPairAlgorithm::CompoundOf(const btCollisionObjectWrapper* w) {
    return static_cast<const btCompoundShape*>(w->getCollisionShape());
}

bool CompoundPairAlgorithm::CompoundRebuilt(const btCollisionObjectWrapper* compound) {
    const int revision = CompoundOf(compound)->getUpdateRevision();
    if (revision == revision_) return false;
    revision_ = revision;
    return true;
}

void CompoundPairAlgorithm::HandToBullet(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                         btPersistentManifold* manifold, const btDispatcherInfo& info,
                                         btManifoldResult* result) {
    btCollisionAlgorithmConstructionInfo ci;  // its (dispatcher, int) constructor leaves the manifold unset
    ci.m_dispatcher1 = m_dispatcher;
    ci.m_manifold = manifold;
    bullet_ = bulletMaker_.CreateCollisionAlgorithm(ci, a, b);
    bullet_->processCollision(a, b, info, result);
}

void CompoundPairAlgorithm::KeepOtherBounds(const btCollisionObjectWrapper* other) {
    const btCollisionObject* object = other->getCollisionObject();
    const bool ownPose = &other->getWorldTransform() == &object->getWorldTransform() &&
                         other->getCollisionShape() == object->getCollisionShape();
    if (ownPose && otherBoundsValid_ && object->getUpdateRevisionInternal() == otherRevision_) return;
    other->getCollisionShape()->getAabb(other->getWorldTransform(), otherMin_, otherMax_);
    otherBoundsValid_ = ownPose;
    otherRevision_ = object->getUpdateRevisionInternal();
}

}  // namespace sky
