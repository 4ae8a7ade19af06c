// A box against a triangle mesh: the world's algorithm must leave the very contacts Bullet's own convex-concave
// algorithm leaves, to the last bit, for boxes sunk into, resting on, skimming over and floating above a hilly
// mesh with a wall, at random turns; it only spares Bullet the triangles the box clearly clears.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/BoxMeshAlgorithm.h"
#include "tests/platform/physics/HillyMesh.h"

namespace sky {
namespace {

// The manifold an algorithm leaves after one pass over the pair.
template <class Algorithm>
btPersistentManifold Contacts(btCollisionDispatcher& dispatcher, const btCollisionObjectWrapper& box,
                              const btCollisionObjectWrapper& mesh, bool meshFirst) {
    btCollisionAlgorithmConstructionInfo ci;  // its (dispatcher, int) constructor leaves the manifold unset
    ci.m_dispatcher1 = &dispatcher;
    const btCollisionObjectWrapper* a = meshFirst ? &mesh : &box;
    const btCollisionObjectWrapper* b = meshFirst ? &box : &mesh;
    Algorithm algorithm(ci, a, b, meshFirst);
    btManifoldResult result(a, b);
    btDispatcherInfo info;
    algorithm.processCollision(a, b, info, &result);
    btManifoldArray manifolds;
    algorithm.getAllContactManifolds(manifolds);
    return manifolds.size() == 1 ? *manifolds[0] : btPersistentManifold();
}

void ExpectSamePoints(const btPersistentManifold& ours, const btPersistentManifold& bullet) {
    ASSERT_EQ(ours.getNumContacts(), bullet.getNumContacts());
    for (int p = 0; p < ours.getNumContacts(); ++p) {
        const btManifoldPoint& o = ours.getContactPoint(p);
        const btManifoldPoint& b = bullet.getContactPoint(p);
        EXPECT_EQ(o.getDistance(), b.getDistance());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o.m_positionWorldOnB[k], b.m_positionWorldOnB[k]);
            EXPECT_EQ(o.m_normalWorldOnB[k], b.m_normalWorldOnB[k]);
        }
        EXPECT_EQ(o.m_index0, b.m_index0);
        EXPECT_EQ(o.m_index1, b.m_index1);
    }
}

void ExpectBulletsContacts(bool grid) {
    HillyMesh ground;
    ground.UseGrid(grid);
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btCollisionObject meshObject;
    meshObject.setCollisionShape(ground.shape.get());
    meshObject.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(3, -1, 2)));
    btBoxShape box(btVector3(1, 0.4f, 2.1f));
    btCollisionObject boxObject;
    boxObject.setCollisionShape(&box);

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-14, 14), lift(-0.6f, 2.5f), unit(-1, 1);
    int touching = 0, clear = 0;
    for (int i = 0; i < 3000; ++i) {
        // Mostly level like a car, one in four at any turn; near the wall one in three.
        const bool wild = i % 4 == 0;
        btQuaternion turn = wild ? btQuaternion(unit(rng), unit(rng), unit(rng), unit(rng) + 1.2f)
                                 : btQuaternion(btVector3(0, 1, 0), unit(rng) * 3.1f) *
                                       btQuaternion(btVector3(1, 0, 0), unit(rng) * 0.2f);
        turn.normalize();
        const float x = i % 3 == 0 ? unit(rng) * 2.5f : across(rng), z = across(rng);
        const btVector3 local(x, 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f) + lift(rng), z);
        const btTransform pose(turn, meshObject.getWorldTransform() * local);
        boxObject.setWorldTransform(pose);
        const btCollisionObjectWrapper boxWrap(nullptr, &box, &boxObject, pose, -1, -1);
        const btCollisionObjectWrapper meshWrap(nullptr, ground.shape.get(), &meshObject,
                                                meshObject.getWorldTransform(), -1, -1);
        for (const bool meshFirst : {false, true}) {
            SCOPED_TRACE(testing::Message() << "case " << i << (meshFirst ? ", mesh first" : ""));
            const btPersistentManifold bullet =
                Contacts<btConvexConcaveCollisionAlgorithm>(dispatcher, boxWrap, meshWrap, meshFirst);
            const btPersistentManifold ours = Contacts<BoxMeshAlgorithm>(dispatcher, boxWrap, meshWrap, meshFirst);
            ExpectSamePoints(ours, bullet);
            ++(bullet.getNumContacts() > 0 ? touching : clear);
        }
    }
    EXPECT_GT(touching, 1000);
    EXPECT_GT(clear, 1000);
}

// With the mesh's grid (a world's mesh), and with the tree alone.
TEST(BoxMesh, LeavesBulletsContactsBitForBit) {
    for (const bool grid : {true, false}) {
        SCOPED_TRACE(grid ? "grid" : "tree");
        ExpectBulletsContacts(grid);
    }
}

// The box's other axes: a car-sized box beside a long wall triangle whose plane runs through it, past the wall's
// end, over its top edge, and touching or within reach of it.
TEST(BoxMesh, SeparatedBeyondTellsBoxesWideOfATriangle) {
    const btVector3 wall[3] = {btVector3(0, 0, 0), btVector3(0, 0, 40), btVector3(0, 3, 0)};  // in the plane x = 0
    const btVector3 half(0.8f, 0.3f, 1.6f);
    const btScalar reach = 0.04f;
    struct Case {
        const char* what;
        btVector3 centre;
        float turn;  // about the up axis, radians
        bool separated;
    };
    const Case cases[] = {
        {"past the wall's end", btVector3(0, 1, -3), 0, true},
        {"beyond its sloping top edge", btVector3(0, 2.9f, 30), 0, true},
        {"above its top, turned", btVector3(0, 3.5f, 1), 0.7f, true},
        {"across it", btVector3(0, 1, 10), 0, false},
        {"just past its end, within reach", btVector3(0, 1, -1.62f), 0, false},
        {"under its top edge", btVector3(0, 1, 20), 0.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const btTransform box(btQuaternion(btVector3(0, 1, 0), c.turn), c.centre);
        EXPECT_FALSE(BoxMeshAlgorithm::ClearlyApart(wall, half, box, reach));  // the wall's plane crosses the box
        EXPECT_EQ(BoxMeshAlgorithm::SeparatedBeyond(wall, half, box, reach), c.separated);
    }
}

}  // namespace
}  // namespace sky
