// The triggers' box overlap test: against Bullet's own box-box detector on random poses, and through the world
// with a turned trigger whose bounding box meets a body long before the trigger itself does.
#include <gtest/gtest.h>

#include <random>

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TriggerBoxAlgorithm.h"
#include "tests/platform/physics/ContactRecorder.h"

namespace sky {
namespace {

// Whether Bullet's detector finds the two boxes touching (it reports points only then).
bool BulletFindsContact(const btVector3& ea, const btTransform& ta, const btVector3& eb, const btTransform& tb) {
    btBoxShape a(ea), b(eb);
    a.setMargin(0);
    b.setMargin(0);
    struct Count final : btDiscreteCollisionDetectorInterface::Result {
        void setShapeIdentifiersA(int, int) override {}
        void setShapeIdentifiersB(int, int) override {}
        void addContactPoint(const btVector3&, const btVector3&, btScalar) override { ++points; }
        int points = 0;
    } result;
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btBoxBoxDetector(&a, &b).getClosestPoints(input, result, nullptr);
    return result.points > 0;
}

TEST(TriggerBox, OverlapAgreesWithBulletsDetectorAwayFromTouching) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.2f, 2.5f);
    auto pose = [&](float spread) {
        btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng) + 1.5f);
        q.normalize();
        return btTransform(q, btVector3(unit(rng), unit(rng), unit(rng)) * spread);
    };
    int overlapping = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        const btVector3 ea(size(rng), size(rng), size(rng)), eb(size(rng), size(rng), size(rng));
        const btTransform ta = pose(1), tb = pose(4);
        // Clear cases only: grown or shrunk by 2 % the answer must not change.
        const bool grown = BulletFindsContact(ea * 1.02f, ta, eb * 1.02f, tb);
        const bool shrunk = BulletFindsContact(ea * 0.98f, ta, eb * 0.98f, tb);
        if (grown != shrunk) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(TriggerBoxAlgorithm::Overlap(ea, ta, eb, tb), shrunk);
        EXPECT_EQ(TriggerBoxAlgorithm::Overlap(eb, tb, ea, ta), shrunk);
        ++(shrunk ? overlapping : apart);
    }
    EXPECT_GT(overlapping, 500);
    EXPECT_GT(apart, 500);
}

TEST(TriggerBox, EdgeAgainstEdgeAndTouchingFaces) {
    const btVector3 half(1, 1, 1);
    const btTransform at(btQuaternion::getIdentity(), btVector3(0, 0, 0));
    // B turned 45 degrees about x, then about z, its centre moving off along (1, 0, 1): from 2.85 m to 3.15 m
    // only a crossing of two edges separates the boxes, every face normal sees them overlap.
    const btQuaternion turned =
        btQuaternion(btVector3(0, 0, 1), SIMD_PI / 4) * btQuaternion(btVector3(1, 0, 0), SIMD_PI / 4);
    struct Case {
        float along;  // B's centre along (1, 0, 1) / sqrt 2, metres
        bool overlap;
    };
    const Case cases[] = {{3.3f, false}, {3.0f, false}, {2.7f, true}, {1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.along);
        const btTransform bt(turned, btVector3(1, 0, 1).normalized() * c.along);
        EXPECT_EQ(TriggerBoxAlgorithm::Overlap(half, at, half, bt), c.overlap);
        EXPECT_EQ(BulletFindsContact(half, at, half, bt), c.overlap);
    }
    // Faces exactly touching count; a millimetre apart does not.
    EXPECT_TRUE(TriggerBoxAlgorithm::Overlap(half, at, half, btTransform(btQuaternion::getIdentity(), {2, 0, 0})));
    EXPECT_FALSE(
        TriggerBoxAlgorithm::Overlap(half, at, half, btTransform(btQuaternion::getIdentity(), {2.001f, 0, 0})));
}

// A thin plate whose centre lies just inside or just outside a large turned box, far from the origin (a road's
// volume): a centre near the face decides nothing by itself.
TEST(TriggerBox, CentreNearAFaceOfALargeBox) {
    const btVector3 large(6, 2, 40), plate(0.3f, 0.3f, 0.001f);
    const btQuaternion turn(btVector3(0, 1, 0), 0.6f);
    const btTransform volume(turn, btVector3(800, -3, -650));
    for (const float off : {-0.02f, -0.005f, 0.005f, 0.02f}) {
        SCOPED_TRACE(off);
        // The plate lies in the box's end face plane's parallel at `off` beyond the face (inside when negative).
        const btTransform at(turn, volume * btVector3(1, 0.5f, 40 + 0.001f + off));
        EXPECT_EQ(TriggerBoxAlgorithm::Overlap(large, volume, plate, at), off <= 0);
        EXPECT_EQ(TriggerBoxAlgorithm::Overlap(plate, at, large, volume), off <= 0);
    }
}

TEST(TriggerBox, TurnedTriggerEntersWhenTheBoxesMeetNotTheirBounds) {
    Engine engine;
    PhysicsWorld::Ensure(engine);
    GameObject* zone = engine.CreateObject("Zone");
    zone->transform()->SetRotation(EulerToQuat({0, 45, 0}));  // a diamond reaching 1.41 m along x and z
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = Vec3(2);
    box->isTrigger = true;
    auto* log = zone->AddComponent<test::ContactRecorder>();
    GameObject* car = engine.CreateObject("Car");
    car->AddComponent<BoxCollider>()->size = Vec3(1);
    car->AddComponent<Rigidbody>()->isKinematic = true;
    car->transform()->SetPosition({1.3f, 0, 1.3f});  // bounds overlap, boxes 0.13 m apart
    engine.RunFrames(3, 0.02);
    EXPECT_EQ(log->Count("enter"), 0);
    car->transform()->SetPosition({1.0f, 0, 1.0f});
    engine.RunFrames(2, 0.02);
    EXPECT_EQ(log->Count("enter"), 1);
    car->transform()->SetPosition({1.3f, 0, 1.3f});
    engine.RunFrames(2, 0.02);
    EXPECT_EQ(log->Count("exit"), 1);
}

}  // namespace
}  // namespace sky
