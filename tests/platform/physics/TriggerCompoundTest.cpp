// A body's boxes in a trigger box: the world's algorithm must leave the dispatcher holding what Bullet's compound
// algorithm leaves it, step after step: the same manifolds in the same order (made and released at the same
// moments), each with the same overlap point (where it lies, along what) naming the same child, while a compound of
// boxes wanders in and out of a turned trigger that is moved now and then, is rebuilt with another box, and then with a
// sphere (from there on Bullet's own algorithm).
#include <gtest/gtest.h>

#include <random>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/TriggerBoxAlgorithm.h"
#include "platform/physics/TriggerCompoundAlgorithm.h"

namespace sky {
namespace {

// A dispatcher as the world sets it up for box pairs, with one compound-trigger pair's algorithm.
struct Pair {
    Pair(btCollisionAlgorithmCreateFunc& maker, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : dispatcher(&config) {
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxes);
        btCollisionAlgorithmConstructionInfo ci;  // its (dispatcher, int) constructor leaves the manifold unset
        ci.m_dispatcher1 = &dispatcher;
        algorithm = maker.CreateCollisionAlgorithm(ci, a, b);
    }
    ~Pair() {
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    void Step(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) {
        btManifoldResult result(a, b);
        btDispatcherInfo info;
        algorithm->processCollision(a, b, info, &result);
    }
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    TriggerBoxAlgorithm::CreateFunc boxes;
    btCollisionAlgorithm* algorithm = nullptr;
};

void ExpectSameManifolds(btCollisionDispatcher& ours, btCollisionDispatcher& bullet, int& overlaps) {
    ASSERT_EQ(ours.getNumManifolds(), bullet.getNumManifolds());
    for (int m = 0; m < ours.getNumManifolds(); ++m) {
        const btPersistentManifold* o = ours.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = bullet.getManifoldByIndexInternal(m);
        ASSERT_EQ(o->getNumContacts(), b->getNumContacts()) << "manifold " << m;
        EXPECT_EQ(o->getBody0(), b->getBody0());
        if (o->getNumContacts() == 0) continue;
        ++overlaps;
        EXPECT_EQ(o->getContactPoint(0).getDistance(), b->getContactPoint(0).getDistance());
        EXPECT_EQ(o->getContactPoint(0).m_index0, b->getContactPoint(0).m_index0) << "manifold " << m;
        // Where the point lies, on each body and in the world, and the child's up axis, this step.
        const btManifoldPoint& x = o->getContactPoint(0);
        const btManifoldPoint& y = b->getContactPoint(0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(x.m_localPointA[k], y.m_localPointA[k]) << "manifold " << m;
            EXPECT_EQ(x.m_localPointB[k], y.m_localPointB[k]) << "manifold " << m;
            EXPECT_EQ(x.m_positionWorldOnA[k], y.m_positionWorldOnA[k]) << "manifold " << m;
            EXPECT_EQ(x.m_normalWorldOnB[k], y.m_normalWorldOnB[k]) << "manifold " << m;
        }
    }
}

// `firstX`: where the body starts its first steps, going to and fro between 1.9 m (its second box out of the
// trigger's bounds) and -0.3 m (its first box out).
void Wander(bool triggerFirst, float firstX) {
    btCompoundShape compound(false);
    btBoxShape part(btVector3(0.6f, 0.4f, 1.0f)), nose(btVector3(0.3f, 0.3f, 0.5f));
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(-1.4f, 0, 0)), &part);
    compound.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(1.4f, 0.2f, 0)), &part);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)), &nose);
    btCollisionObject body;
    body.setCollisionShape(&compound);
    btBoxShape zone(btVector3(1.2f, 1, 2));
    btCollisionObject trigger;
    trigger.setCollisionShape(&zone);
    trigger.setCollisionFlags(trigger.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    trigger.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.3f), btVector3(0.5f, 0, 0)));

    btTransform pose(btQuaternion::getIdentity(), btVector3(firstX, 0, 0));
    auto wrap = [&](const btCollisionObject& o) {
        return btCollisionObjectWrapper(nullptr, o.getCollisionShape(), &o, o.getWorldTransform(), -1, -1);
    };
    body.setWorldTransform(pose);
    const btCollisionObjectWrapper bodyWrap = wrap(body), triggerWrap = wrap(trigger);  // they follow the poses
    const btCollisionObjectWrapper* a = triggerFirst ? &triggerWrap : &bodyWrap;
    const btCollisionObjectWrapper* b = triggerFirst ? &bodyWrap : &triggerWrap;
    TriggerCompoundAlgorithm::CreateFunc ours(triggerFirst);
    auto bulletMaker = triggerFirst ? std::unique_ptr<btCollisionAlgorithmCreateFunc>(
                                          std::make_unique<btCompoundCollisionAlgorithm::SwappedCreateFunc>())
                                    : std::make_unique<btCompoundCollisionAlgorithm::CreateFunc>();
    Pair mine(ours, a, b), bullet(*bulletMaker, a, b);

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> step(-0.35f, 0.35f), turn(-0.15f, 0.15f);
    btSphereShape ball(0.5f);
    int overlaps = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1000) compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 1.6f)), &nose);
        // First, steps where one child leaves as another comes in and the middle one stays: Bullet makes the
        // new manifold before it releases the old one (which moves the last manifold into its place).
        if (i < 40) pose.setOrigin(btVector3(i % 2 ? 1.6f - firstX : firstX, 0, 0));
        if (i == 2000) compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, -1.6f)), &ball);
        // The trigger moved by code now and then, its bounds with it.
        if (i >= 500 && i % 250 == 0)
            trigger.setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 0.3f + 0.1f * float(i % 500 == 0)),
                                                  btVector3(i % 500 == 0 ? 1.3f : 0.5f, 0.2f, 0)));
        // A walk that keeps coming back to the trigger.
        if (i >= 40) {
            btVector3 at = pose.getOrigin() + btVector3(step(rng), step(rng) * 0.5f, step(rng));
            at -= at * 0.02f;
            pose.setOrigin(at);
            pose.setRotation(pose.getRotation() * btQuaternion(btVector3(0, 1, 0), turn(rng)) *
                             btQuaternion(btVector3(1, 0, 0), turn(rng) * 0.3f));
        }
        body.setWorldTransform(pose);
        mine.Step(a, b);
        bullet.Step(a, b);
        SCOPED_TRACE(testing::Message() << "step " << i);
        ExpectSameManifolds(mine.dispatcher, bullet.dispatcher, overlaps);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(overlaps, 1000);
}

TEST(TriggerCompound, KeepsBulletsManifoldsStepByStep) {
    for (const float x : {1.9f, -0.3f}) {
        SCOPED_TRACE(x);
        Wander(false, x);
    }
}

TEST(TriggerCompound, KeepsBulletsManifoldsStepByStepTriggerFirst) {
    for (const float x : {1.9f, -0.3f}) {
        SCOPED_TRACE(x);
        Wander(true, x);
    }
}

}  // namespace
}  // namespace sky
