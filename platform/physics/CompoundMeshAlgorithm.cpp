#include "platform/physics/CompoundMeshAlgorithm.h"

#include <cstdint>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace sky {

namespace {
constexpr int kMaxChildren = 64;  // a bit each in the step's note of children clear of the mesh
}  // namespace

bool CompoundMeshAlgorithm::Takes(const btCollisionObjectWrapper* compound) {
    const btCompoundShape* shape = CompoundOf(compound);
    if (shape->getDynamicAabbTree() || shape->getNumChildShapes() > kMaxChildren) return false;
    for (int i = 0; i < shape->getNumChildShapes(); ++i)
        if (shape->getChildShape(i)->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    return true;
}

CompoundMeshAlgorithm::CompoundMeshAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                             bool swapped, btCollisionAlgorithmCreateFunc& bullet)
    : CompoundPairAlgorithm(ci, a, b, swapped, bullet), sharedManifold_(ci.m_manifold) {
    MakeChildren(CompoundSide(a, b), OtherSide(a, b));
}

CompoundMeshAlgorithm::~CompoundMeshAlgorithm() { DropChildren(); }

// Bullet's compound algorithm makes one child algorithm per child up front (with the compound's pose: the
// child's pose is not used for making it).
void CompoundMeshAlgorithm::MakeChildren(const btCollisionObjectWrapper* compound,
                                         const btCollisionObjectWrapper* mesh) {
    const btCompoundShape* shape = CompoundOf(compound);
    children_.resize(shape->getNumChildShapes());
    for (int i = 0; i < children_.size(); ++i) {
        const btCollisionObjectWrapper child(compound, shape->getChildShape(i), compound->getCollisionObject(),
                                             compound->getWorldTransform(), -1, i);
        children_[i] = m_dispatcher->findAlgorithm(&child, mesh, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
    }
}

void CompoundMeshAlgorithm::DropChild(int i) {
    if (!children_[i]) return;
    children_[i]->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(children_[i]);
    children_[i] = nullptr;
}

void CompoundMeshAlgorithm::DropChildren() {
    for (int i = 0; i < children_.size(); ++i)
        DropChild(i);
    children_.clear();
}

void CompoundMeshAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (bullet()) {
        bullet()->getAllContactManifolds(manifolds);
        return;
    }
    for (int i = 0; i < children_.size(); ++i)
        if (children_[i]) children_[i]->getAllContactManifolds(manifolds);
}

// One child's pass as Bullet's compound leaf callback makes it, once its bounds meet the mesh's: the child's
// wrapper in the result's place, the child named in the points it leaves.
void CompoundMeshAlgorithm::ProcessChild(int i, const btCollisionObjectWrapper* compound,
                                         const btCollisionObjectWrapper* mesh, const btTransform& pose,
                                         const btDispatcherInfo& info, btManifoldResult* result) {
    const btCompoundShape* shape = CompoundOf(compound);
    btTransform preTransform = shape->getChildTransform(i);
    if (compound->m_preTransform) preTransform = preTransform * (*compound->m_preTransform);
    const btCollisionObjectWrapper child(compound, shape->getChildShape(i), compound->getCollisionObject(), pose,
                                         preTransform, -1, i);
    btCollisionAlgorithm* algorithm = nullptr;
    const bool closestPoints = result->m_closestPointDistanceThreshold > 0;
    if (closestPoints) {
        algorithm = m_dispatcher->findAlgorithm(&child, mesh, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    } else {
        if (!children_[i])
            children_[i] = m_dispatcher->findAlgorithm(&child, mesh, sharedManifold_, BT_CONTACT_POINT_ALGORITHMS);
        algorithm = children_[i];
    }
    const bool compoundFirst = result->getBody0Internal() == compound->getCollisionObject();
    const btCollisionObjectWrapper* kept = compoundFirst ? result->getBody0Wrap() : result->getBody1Wrap();
    if (compoundFirst) {
        result->setBody0Wrap(&child);
        result->setShapeIdentifiersA(-1, i);
    } else {
        result->setBody1Wrap(&child);
        result->setShapeIdentifiersB(-1, i);
    }
    algorithm->processCollision(&child, mesh, info, result);
    if (compoundFirst) result->setBody0Wrap(kept);
    else result->setBody1Wrap(kept);
    if (closestPoints) {
        algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(algorithm);
    }
}

// Bullet's compound step without a tree: the children's manifolds refreshed, each child whose bounds meet the
// mesh's processed, then the algorithms of those whose bounds no longer meet dropped. Both bound tests are on the
// same bounds of the same poses (a child's pass moves neither), so the bounds are worked once.
void CompoundMeshAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                             const btDispatcherInfo& info, btManifoldResult* result) {
    if (bullet()) {
        bullet()->processCollision(a, b, info, result);
        return;
    }
    const btCollisionObjectWrapper* compound = CompoundSide(a, b);
    const btCollisionObjectWrapper* mesh = OtherSide(a, b);
    const btCompoundShape* shape = CompoundOf(compound);
    if (CompoundRebuilt(compound)) {
        // Its children's algorithms are made again, by Bullet once the compound no longer suits.
        DropChildren();
        if (!Takes(compound)) {
            HandToBullet(a, b, sharedManifold_, info, result);
            return;
        }
        MakeChildren(compound, mesh);
    }
    const int count = children_.size();
    if (count == 0) return;

    // A child's manifolds (the step runs on one thread, and a child of boxes has no children of its own).
    static btManifoldArray manifolds;
    for (int i = 0; i < count; ++i) {
        if (!children_[i]) continue;
        children_[i]->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
            if (!manifolds[m]->getNumContacts()) continue;
            result->setPersistentManifold(manifolds[m]);
            result->refreshContactPoints();
            result->setPersistentManifold(nullptr);
        }
        manifolds.resize(0);
    }

    // The road and its walls stay put for the whole race.
    KeepOtherBounds(mesh);
    const btCollisionShape* meshShape = mesh->getCollisionShape();
    const btVector3& meshMin = otherMin();
    const btVector3& meshMax = otherMax();
    const btScalar reach = result->m_closestPointDistanceThreshold;
    const btVector3 extend(reach, reach, reach);
    uint64_t apart = 0;  // children whose bounds are clear of the mesh's
    for (int i = 0; i < count; ++i) {
        const btCollisionShape* child = shape->getChildShape(i);
        const btTransform pose = compound->getWorldTransform() * shape->getChildTransform(i);
        btVector3 childMin, childMax;
        child->getAabb(pose, childMin, childMax);
        // Bullet's second look, after all children, is at the bounds without the reach.
        if (!TestAabbAgainstAabb2(childMin, childMax, meshMin, meshMax)) apart |= uint64_t(1) << i;
        const bool pairs = !gCompoundChildShapePairCallback || gCompoundChildShapePairCallback(meshShape, child);
        if (pairs && TestAabbAgainstAabb2(childMin - extend, childMax + extend, meshMin, meshMax))
            ProcessChild(i, compound, mesh, pose, info, result);
    }
    // Only now are the algorithms of children whose bounds parted from the mesh's dropped: a new child manifold
    // goes to the end of the dispatcher's list before a released one makes room, as in Bullet's order.
    for (int i = 0; i < count; ++i)
        if (children_[i] && (apart >> i & 1)) DropChild(i);
}

CompoundMeshAlgorithm::CreateFunc::CreateFunc(bool swapped) : bullet(BulletMaker(swapped)) { m_swapped = swapped; }

CompoundMeshAlgorithm::CreateFunc::~CreateFunc() = default;

btCollisionAlgorithm* CompoundMeshAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (!Takes(m_swapped ? b : a)) return bullet->CreateCollisionAlgorithm(ci, a, b);
    // The dispatcher's pool holds elements of Bullet's own algorithms' size.
    static_assert(sizeof(CompoundMeshAlgorithm) <= sizeof(btCompoundCollisionAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundMeshAlgorithm));
    return new (memory) CompoundMeshAlgorithm(ci, a, b, m_swapped, *bullet);
}

}  // namespace sky
