#include "platform/physics/TriggerCompoundAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/TriggerBoxAlgorithm.h"

namespace sky {

bool TriggerCompoundAlgorithm::Takes(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* box) {
    if (!TriggerBoxAlgorithm::IsTrigger(compound->getCollisionObject()) &&
        !TriggerBoxAlgorithm::IsTrigger(box->getCollisionObject()))
        return false;
    const btCompoundShape* shape = CompoundOf(compound);
    if (shape->getDynamicAabbTree()) return false;
    for (int i = 0; i < shape->getNumChildShapes(); ++i)
        if (shape->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

TriggerCompoundAlgorithm::TriggerCompoundAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                   bool swapped, btCollisionAlgorithmCreateFunc& bullet)
    : CompoundPairAlgorithm(ci, a, b, swapped, bullet) {
    MakeChildren(CompoundSide(a, b), OtherSide(a, b));
}

TriggerCompoundAlgorithm::~TriggerCompoundAlgorithm() { DropChildren(); }

// Bullet's compound algorithm makes one child algorithm per child up front, each with its manifold when the
// pair may collide at all.
void TriggerCompoundAlgorithm::MakeChildren(const btCollisionObjectWrapper* compound,
                                            const btCollisionObjectWrapper* box) {
    children_.resize(CompoundOf(compound)->getNumChildShapes());
    const btCollisionObject* a = compound->getCollisionObject();
    const btCollisionObject* b = box->getCollisionObject();
    for (int i = 0; i < children_.size(); ++i) {
        Child& c = children_[i];
        c.present = true;
        c.near = false;
        c.manifold = m_dispatcher->needsCollision(a, b) ? m_dispatcher->getNewManifold(a, b) : nullptr;
    }
}

void TriggerCompoundAlgorithm::DropChild(Child& c) {
    if (c.manifold) m_dispatcher->releaseManifold(c.manifold);
    c.manifold = nullptr;
    c.present = false;
}

void TriggerCompoundAlgorithm::DropChildren() {
    for (int i = 0; i < children_.size(); ++i)
        DropChild(children_[i]);
}

void TriggerCompoundAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (bullet()) {
        bullet()->getAllContactManifolds(manifolds);
        return;
    }
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i].manifold) manifolds.push_back(children_[i].manifold);
}

// Bullet's compound step without a tree, each child's work being the triggers' box test: children whose bounds
// meet the trigger's are tested (their algorithm made first if it was dropped), then those whose bounds no longer
// meet lose theirs. Bullet also refreshes the points of every child manifold first; each one is either emptied
// and filled again or released here, so that is left out.
void TriggerCompoundAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                                const btDispatcherInfo& info, btManifoldResult* result) {
    if (bullet()) {
        bullet()->processCollision(a, b, info, result);
        return;
    }
    const btCollisionObjectWrapper* compound = CompoundSide(a, b);
    const btCollisionObjectWrapper* box = OtherSide(a, b);
    const btCompoundShape* shape = CompoundOf(compound);
    if (CompoundRebuilt(compound)) {
        // Its children's algorithms are made again, by Bullet once the compound no longer suits.
        DropChildren();
        if (!Takes(compound, box)) {
            HandToBullet(a, b, nullptr, info, result);
            return;
        }
        MakeChildren(compound, box);
    }
    if (children_.size() == 0) return;

    const btCollisionObject* body = compound->getCollisionObject();
    const btCollisionObject* trigger = box->getCollisionObject();
    const auto* boxShape = static_cast<const btBoxShape*>(box->getCollisionShape());
    const btTransform& boxPose = box->getWorldTransform();
    const btVector3 extend(result->m_closestPointDistanceThreshold, result->m_closestPointDistanceThreshold,
                           result->m_closestPointDistanceThreshold);
    // A road volume stays where it is for the whole race.
    KeepOtherBounds(box);
    const btVector3& boxMin = otherMin();
    const btVector3& boxMax = otherMax();
    const btVector3 boxHalf = boxShape->getHalfExtentsWithMargin();
    for (int i = 0; i < children_.size(); ++i) {
        Child& c = children_[i];
        const auto* child = static_cast<const btBoxShape*>(shape->getChildShape(i));
        const btTransform pose = compound->getWorldTransform() * shape->getChildTransform(i);
        const bool pairs = !gCompoundChildShapePairCallback || gCompoundChildShapePairCallback(boxShape, child);
        // A child whose centre lies well inside the box overlaps it (as the box test's own shortcut has it), so
        // their bounds meet too: a car deep in a road volume needs neither look.
        const bool inside = pairs && TriggerBoxAlgorithm::CentreWellInside(pose.getOrigin(), boxHalf, boxPose);
        if (inside) {
            c.near = true;
        } else {
            btVector3 childMin, childMax;
            child->getAabb(pose, childMin, childMax);
            childMin -= extend;
            childMax += extend;
            c.near = pairs && TestAabbAgainstAabb2(childMin, childMax, boxMin, boxMax);
        }
        if (!c.near) continue;
        if (!c.present) {
            c.present = true;
            c.manifold =
                m_dispatcher->needsCollision(body, trigger) ? m_dispatcher->getNewManifold(body, trigger) : nullptr;
        }
        if (!c.manifold) continue;
        // The child's centre well inside the box was looked at above: the box's centre in the child is left.
        const btVector3 childHalf = child->getHalfExtentsWithMargin();
        if (!inside && !TriggerBoxAlgorithm::CentreWellInside(boxPose.getOrigin(), childHalf, pose) &&
            !TriggerBoxAlgorithm::AxesOverlap(childHalf, pose, boxHalf, boxPose)) {
            c.manifold->clearManifold();
            continue;
        }
        // As the triggers' box test leaves it: the trigger's centre, the child's up axis, no depth, the child named.
        const btVector3& point = boxPose.getOrigin();
        const btVector3 onBody = body->getWorldTransform().invXform(point);
        const btVector3 onTrigger = trigger->getWorldTransform().invXform(point);
        const btVector3 up = pose.getBasis().getColumn(1);
        if (c.manifold->getNumContacts() == 1 && !gContactEndedCallback && !gContactStartedCallback &&
            !gContactDestroyedCallback) {
            // Last step's point, which nothing else touches (a trigger's manifold goes to no solver): only what
            // the poses give it changes, the rest stays as a new point would have it.
            btManifoldPoint& p = c.manifold->getContactPoint(0);
            p.m_localPointA = onBody;
            p.m_localPointB = onTrigger;
            p.m_normalWorldOnB = up;
            p.m_positionWorldOnA = point;
            p.m_positionWorldOnB = point;
            continue;
        }
        c.manifold->clearManifold();
        btManifoldPoint p(onBody, onTrigger, up, 0);
        p.m_positionWorldOnA = point;
        p.m_positionWorldOnB = point;
        p.m_partId0 = -1;
        p.m_partId1 = -1;
        p.m_index0 = i;
        p.m_index1 = -1;
        c.manifold->addManifoldPoint(p);
    }
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i].present && !children_[i].near) DropChild(children_[i]);
}

TriggerCompoundAlgorithm::CreateFunc::CreateFunc(bool swapped) : bullet(BulletMaker(swapped)) { m_swapped = swapped; }

TriggerCompoundAlgorithm::CreateFunc::~CreateFunc() = default;

btCollisionAlgorithm* TriggerCompoundAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (!Takes(m_swapped ? b : a, m_swapped ? a : b)) return bullet->CreateCollisionAlgorithm(ci, a, b);
    // The dispatcher's pool holds elements of Bullet's own algorithms' size.
    static_assert(sizeof(TriggerCompoundAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerCompoundAlgorithm));
    return new (memory) TriggerCompoundAlgorithm(ci, a, b, m_swapped, *bullet);
}

}  // namespace sky
