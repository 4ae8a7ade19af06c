// A body's boxes against a triangle mesh: the world's algorithms (the compound's, and the box's under it) must
// leave the dispatcher holding what Bullet's compound and convex-concave algorithms leave it, step after step and
// to the last bit: the same manifolds in the same order, with the same points, while a car-sized box drives over
// a hilly mesh with a wall, leaves its bounds and comes back, is rebuilt with a second box and then with a sphere
// (from there on Bullet's own algorithm), with the mesh moved once by code, and with the mesh first or second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BoxMeshAlgorithm.h"
#include "platform/physics/CompoundMeshAlgorithm.h"
#include "tests/platform/physics/HillyMesh.h"

namespace sky {
namespace {

// A dispatcher with one compound-mesh pair's algorithm; `ours`: set up as the world sets it up.
struct Pair {
    Pair(bool ours, bool meshFirst, const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : dispatcher(&config), boxMesh(false), meshBox(true), compoundMesh(meshFirst) {
        btCollisionAlgorithmConstructionInfo ci;  // its (dispatcher, int) constructor leaves the manifold unset
        ci.m_dispatcher1 = &dispatcher;
        if (ours) {
            dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE, &boxMesh);
            dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &meshBox);
            algorithm = compoundMesh.CreateCollisionAlgorithm(ci, a, b);
        } else {
            algorithm = compoundMesh.bullet->CreateCollisionAlgorithm(ci, a, b);
        }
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
    BoxMeshAlgorithm::CreateFunc boxMesh, meshBox;
    CompoundMeshAlgorithm::CreateFunc compoundMesh;
    btCollisionAlgorithm* algorithm = nullptr;
};

void ExpectSameManifolds(btCollisionDispatcher& ours, btCollisionDispatcher& bullet, int& points) {
    ASSERT_EQ(ours.getNumManifolds(), bullet.getNumManifolds());
    for (int m = 0; m < ours.getNumManifolds(); ++m) {
        const btPersistentManifold* o = ours.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = bullet.getManifoldByIndexInternal(m);
        SCOPED_TRACE(testing::Message() << "manifold " << m);
        ASSERT_EQ(o->getNumContacts(), b->getNumContacts());
        EXPECT_EQ(o->getBody0(), b->getBody0());
        for (int p = 0; p < o->getNumContacts(); ++p) {
            const btManifoldPoint& x = o->getContactPoint(p);
            const btManifoldPoint& y = b->getContactPoint(p);
            EXPECT_EQ(x.getDistance(), y.getDistance());
            EXPECT_EQ(x.getLifeTime(), y.getLifeTime());
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(x.m_positionWorldOnB[k], y.m_positionWorldOnB[k]);
                EXPECT_EQ(x.m_localPointA[k], y.m_localPointA[k]);
                EXPECT_EQ(x.m_normalWorldOnB[k], y.m_normalWorldOnB[k]);
            }
            EXPECT_EQ(x.m_index0, y.m_index0);
            EXPECT_EQ(x.m_index1, y.m_index1);
            ++points;
        }
    }
}

void Drive(bool meshFirst) {
    HillyMesh ground;
    ground.UseGrid(true);
    btCollisionObject meshObject;
    meshObject.setCollisionShape(ground.shape.get());
    meshObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3, -1, 2)));
    btCompoundShape compound(false);
    btBoxShape body(btVector3(0.8f, 0.29f, 1.55f)), roof(btVector3(0.6f, 0.2f, 0.8f));
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.3f, 0)), &body);
    btCollisionObject car;
    car.setCollisionShape(&compound);

    auto wrap = [](const btCollisionObject& o) {
        return btCollisionObjectWrapper(nullptr, o.getCollisionShape(), &o, o.getWorldTransform(), -1, -1);
    };
    const btCollisionObjectWrapper carWrap = wrap(car), meshWrap = wrap(meshObject);  // they follow the poses
    const btCollisionObjectWrapper* a = meshFirst ? &meshWrap : &carWrap;
    const btCollisionObjectWrapper* b = meshFirst ? &carWrap : &meshWrap;
    Pair mine(true, meshFirst, a, b), bullet(false, meshFirst, a, b);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1), lift(-0.5f, 0.9f);
    btSphereShape ball(0.4f);
    float x = 4, z = -6, yaw = 0;
    int points = 0;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1000)
            compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, -0.3f)), &roof);
        if (i == 2000) compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 2)), &ball);
        // The mesh moved by code (the drive follows it), its bounds with it.
        if (i == 1500)
            meshObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.9f), btVector3(40, 1, -25)));
        // A drive that turns back before the edges, across the wall at times, now and then thrown high above the
        // mesh's bounds for a few steps.
        yaw += unit(rng) * 0.3f;
        x = std::clamp(x + std::sin(yaw) * 0.6f, -13.0f, 13.0f);
        z = std::clamp(z + std::cos(yaw) * 0.6f, -13.0f, 13.0f);
        const bool thrown = i % 300 > 290;
        const float y = 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f) + (thrown ? 8.0f : lift(rng));
        btQuaternion turn = btQuaternion(btVector3(0, 1, 0), yaw) * btQuaternion(btVector3(1, 0, 0), unit(rng) * 0.2f);
        car.setWorldTransform(btTransform(turn, meshObject.getWorldTransform() * btVector3(x, y, z)));
        mine.Step(a, b);
        bullet.Step(a, b);
        SCOPED_TRACE(testing::Message() << "step " << i);
        ExpectSameManifolds(mine.dispatcher, bullet.dispatcher, points);
        if (testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(points, 3000);
}

TEST(CompoundMesh, KeepsBulletsManifoldsStepByStep) { Drive(false); }

TEST(CompoundMesh, KeepsBulletsManifoldsStepByStepMeshFirst) { Drive(true); }

}  // namespace
}  // namespace sky
