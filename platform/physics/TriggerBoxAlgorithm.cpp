#include "platform/physics/TriggerBoxAlgorithm.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btBoxBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

namespace sky {

namespace {
const btBoxShape* BoxOf(const btCollisionObjectWrapper* w) {
    return static_cast<const btBoxShape*>(w->getCollisionShape());
}

}  // namespace

TriggerBoxAlgorithm::TriggerBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
    : DiscreteCollisionAlgorithm(ci, a, b) {
    if (m_dispatcher->needsCollision(a->getCollisionObject(), b->getCollisionObject()))
        manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
}

TriggerBoxAlgorithm::~TriggerBoxAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void TriggerBoxAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
    if (manifold_) manifolds.push_back(manifold_);
}

void TriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    if (!manifold_) return;
    result->setPersistentManifold(manifold_);
    manifold_->clearManifold();
    const btTransform& poseA = a->getWorldTransform();
    const btTransform& poseB = b->getWorldTransform();
    if (!Overlap(BoxOf(a)->getHalfExtentsWithMargin(), poseA, BoxOf(b)->getHalfExtentsWithMargin(), poseB)) return;
    // Where and along what does not matter to a trigger: B's centre, A's up axis, no depth.
    result->addContactPoint(poseA.getBasis().getColumn(1), poseB.getOrigin(), 0);
}

// The separating axis test of two oriented boxes: their six face normals and the nine crossings of their
// edges, worked in A's frame. A small slack on the rotation keeps near-parallel edges (crossings of almost no
// length) from separating boxes that meet.
bool TriggerBoxAlgorithm::IsTrigger(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool TriggerBoxAlgorithm::Overlap(const btVector3& ea, const btTransform& poseA, const btVector3& eb,
                                  const btTransform& poseB) {
    // A car in the road's volume most often has its centre well inside it: no axis can separate them then.
    if (CentreWellInside(poseA.getOrigin(), eb, poseB) || CentreWellInside(poseB.getOrigin(), ea, poseA)) return true;
    return AxesOverlap(ea, poseA, eb, poseB);
}

bool TriggerBoxAlgorithm::AxesOverlap(const btVector3& ea, const btTransform& poseA, const btVector3& eb,
                                      const btTransform& poseB) {
    constexpr btScalar kSlack = 1e-6f;
    const btMatrix3x3 r = poseA.getBasis().transposeTimes(poseB.getBasis());         // r[i][j]: A's axis i . B's axis j
    const btVector3 t = (poseB.getOrigin() - poseA.getOrigin()) * poseA.getBasis();  // B's centre in A's frame
    btScalar ar[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            ar[i][j] = std::fabs(r[i][j]) + kSlack;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(t[i]) > ea[i] + eb[0] * ar[i][0] + eb[1] * ar[i][1] + eb[2] * ar[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(d) > ea[0] * ar[0][j] + ea[1] * ar[1][j] + ea[2] * ar[2][j] + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            const btScalar ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const btScalar rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::fabs(d) > ra + rb) return false;
        }
    }
    return true;
}

bool TriggerBoxAlgorithm::CentreWellInside(const btVector3& point, const btVector3& half, const btTransform& pose) {
    const btVector3 local = (point - pose.getOrigin()) * pose.getBasis();
    const btVector3& origin = pose.getOrigin();
    const btScalar scale =
        std::max({std::fabs(origin.x()), std::fabs(origin.y()), std::fabs(origin.z()), half.x(), half.y(), half.z()});
    const btScalar inset = btScalar(0.01) + scale * btScalar(1e-5);
    return std::fabs(local.x()) < half.x() - inset && std::fabs(local.y()) < half.y() - inset &&
           std::fabs(local.z()) < half.z() - inset;
}

TriggerBoxAlgorithm::CreateFunc::CreateFunc() : solid(std::make_unique<btBoxBoxCollisionAlgorithm::CreateFunc>()) {}
TriggerBoxAlgorithm::CreateFunc::~CreateFunc() = default;

btCollisionAlgorithm* TriggerBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
    if (!IsTrigger(a->getCollisionObject()) && !IsTrigger(b->getCollisionObject()))
        return solid->CreateCollisionAlgorithm(ci, a, b);
    // Bullet's pool hands out fixed slots sized for its own algorithms and checks the size only in debug builds.
    static_assert(sizeof(TriggerBoxAlgorithm) <= sizeof(btBoxBoxCollisionAlgorithm));
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(TriggerBoxAlgorithm));
    return new (memory) TriggerBoxAlgorithm(ci, a, b);
}

}  // namespace sky
