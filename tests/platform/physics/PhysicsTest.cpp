// Rigid bodies, colliders, triggers, collisions and casts on the real Bullet world.
#include <functional>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/physics/ContactRecorder.h"

namespace sky {
namespace {

constexpr double kStep = 0.02;  // one frame per physics step keeps the arithmetic plain

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { world = &PhysicsWorld::Ensure(engine); }

    GameObject* Box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(pos);
        auto* c = o->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        return o;
    }
    Rigidbody* Body(GameObject* o, float mass = 1) {
        auto* b = o->AddComponent<Rigidbody>();
        b->mass = mass;
        return b;
    }
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {100, 1, 100}); }
    void Steps(int n) { engine.RunFrames(n, kStep); }

    Engine engine;
    PhysicsWorld* world = nullptr;
};

TEST_F(PhysicsTest, BodyFallsAndRestsOnStaticGround) {
    Ground();
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* body = Body(crate);
    Steps(10);
    EXPECT_LT(crate->transform()->position().y, 5.0f);
    EXPECT_LT(body->velocity().y, -1.0f);
    Steps(200);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(glm::length(body->velocity()), 0.0f, 0.05f);
}

// The world keeps a pool of contacts sized for a race; a busier one takes the rest from the heap: more crates
// resting on the ground at once than the pool holds all come to rest on it.
TEST_F(PhysicsTest, MoreRestingContactsThanThePoolHoldsAllHold) {
    Ground();
    std::vector<GameObject*> crates;
    const int side = 24;  // 576 crates, each touching the ground
    static_assert(side * side > PhysicsNative::kContactPoolSize);
    for (int i = 0; i < side * side; ++i) {
        crates.push_back(Box("Crate", {float(i % side) * 2 - 24, 0.6f, float(i / side) * 2 - 24}, {1, 1, 1}));
        Body(crates.back());
    }
    Steps(60);
    for (GameObject* c : crates)
        ASSERT_NEAR(c->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRules) {
    Physics::SetGravity({0, 0, 0});
    // A unit cube of mass 2 turns about any axis with inertia 2 * (1 + 1) / 12 = 1/3.
    constexpr float kInertia = 1.0f / 3;
    struct Case {
        ForceMode mode;
        bool torque;     // AddTorque instead of AddForce
        float expected;  // velocity (m/s or rad/s) after one step of a push of 10
    } cases[] = {
        {ForceMode::Force, false, 10 * 0.02f / 2},       {ForceMode::Acceleration, false, 10 * 0.02f},
        {ForceMode::Impulse, false, 10 / 2.0f},          {ForceMode::VelocityChange, false, 10},
        {ForceMode::Force, true, 10 * 0.02f / kInertia}, {ForceMode::Acceleration, true, 10 * 0.02f},
        {ForceMode::Impulse, true, 10 / kInertia},       {ForceMode::VelocityChange, true, 10},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.torque ? "torque" : "force") << ", mode " << int(c.mode));
        Rigidbody* b = Body(Box("Puck", {0, 0, z += 10}, {1, 1, 1}), 2);
        b->angularDrag = 0;
        Steps(1);  // built
        if (c.torque) b->AddTorque({10, 0, 0}, c.mode);
        else b->AddForce({10, 0, 0}, c.mode);
        auto speed = [&] { return c.torque ? b->angularVelocity().x : b->velocity().x; };
        Steps(1);
        EXPECT_NEAR(speed(), c.expected, 1e-3f * c.expected);
        Steps(1);
        EXPECT_NEAR(speed(), c.expected, 1e-3f * c.expected) << "a push lasts one step only";
    }
}

TEST_F(PhysicsTest, KinematicBodyIsHeldByItsTransformAndTeleportsMoveBodies) {
    Ground();
    GameObject* held = Box("Held", {0, 3, 0}, {1, 1, 1});
    Rigidbody* hb = Body(held);
    hb->isKinematic = true;
    GameObject* free = Box("Free", {5, 3, 0}, {1, 1, 1});
    Rigidbody* fb = Body(free);
    Steps(30);
    EXPECT_FLOAT_EQ(held->transform()->position().y, 3.0f);
    // A teleport by code wins over the simulation; releasing drops the body from where it was put.
    free->transform()->SetPosition({5, 10, 0});
    fb->SetVelocity({0, 0, 0});
    held->transform()->SetPosition({0, 8, 0});
    Steps(1);
    EXPECT_GT(free->transform()->position().y, 9.9f);
    hb->isKinematic = false;
    Steps(20);
    EXPECT_LT(held->transform()->position().y, 7.5f);
}

TEST_F(PhysicsTest, FrozenRotationAxesStayFrozenUntilCleared) {
    Physics::SetGravity({0, 0, 0});
    Rigidbody* b = Body(Box("Spinner", {0, 0, 0}, {1, 1, 1}));
    b->constraints = kFreezeRotationX | kFreezeRotationZ;
    Steps(1);
    b->AddTorque({5, 5, 5}, ForceMode::Impulse);
    Steps(5);
    EXPECT_FLOAT_EQ(b->angularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(b->angularVelocity().z, 0.0f);
    EXPECT_GT(std::abs(b->angularVelocity().y), 0.1f);
    b->constraints = kConstraintsNone;
    b->AddTorque({5, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(std::abs(b->angularVelocity().x), 0.1f);
}

TEST_F(PhysicsTest, ChildColliderMovesWithParentBody) {
    Ground();
    GameObject* car = engine.CreateObject("Car");
    car->transform()->SetPosition({0, 4, 0});
    Body(car);
    GameObject* part = Box("Part", {0, 0, 0}, {2, 0.5f, 2});
    part->transform()->SetParent(car->transform(), false);
    part->transform()->SetLocalPosition({0, -1, 0});
    Steps(150);
    // The child's box carries the car: it rests on the ground, the car one unit above its bottom.
    EXPECT_NEAR(part->transform()->position().y, 0.25f, 0.05f);
    EXPECT_NEAR(car->transform()->position().y, 1.25f, 0.05f);
    EXPECT_EQ(part->GetComponent<Collider>()->attachedRigidbody(), car->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, TriggerReportsEnterStayAndExitOncePerPassToBothSides) {
    Physics::SetGravity({0, 0, 0});
    GameObject* gate = Box("Gate", {0, 0, 10}, {4, 4, 1}, true);
    auto* gateLog = gate->AddComponent<test::ContactRecorder>();
    GameObject* ball = engine.CreateObject("Ball");
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Rigidbody* b = Body(ball);
    auto* ballLog = ball->AddComponent<test::ContactRecorder>();
    b->SetVelocity({0, 0, 10});  // 0.2 m per step: about 10 steps inside the 2 m of overlap
    Steps(200);
    EXPECT_EQ(gateLog->Count("enter"), 1);
    EXPECT_EQ(gateLog->Count("exit"), 1);
    EXPECT_GE(gateLog->Count("stay"), 5);
    EXPECT_EQ(ballLog->Count("enter"), 1);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(gateLog->events.front(), "enter:Ball");
    EXPECT_EQ(gateLog->events.back(), "exit:Ball");
    EXPECT_EQ(ballLog->events.front(), "enter:Gate");
    // The ball passed straight through.
    EXPECT_GT(ball->transform()->position().z, 20.0f);
}

TEST_F(PhysicsTest, TriggerSeesKinematicBodiesButNotStaticColliders) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->AddComponent<test::ContactRecorder>();
    Box("Wall", {1, 0, 0}, {1, 1, 1});
    GameObject* parked = Box("Parked", {-1, 0, 0}, {1, 1, 1});
    Body(parked)->isKinematic = true;
    Steps(3);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->events.front(), "enter:Parked");
    // Moved out by code: the exit follows.
    parked->transform()->SetPosition({30, 0, 0});
    Steps(2);
    EXPECT_EQ(log->Count("exit"), 1);
}

// Static colliders sleep in Bullet's step (their boxes are not remade each step); one moved by code is found
// where it went: a zone moved onto a parked car reports it, the ground moved under a box catches it.
TEST_F(PhysicsTest, StaticCollidersMovedByCodeAreMetWhereTheyWent) {
    GameObject* zone = Box("Zone", {30, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->AddComponent<test::ContactRecorder>();
    GameObject* parked = Box("Parked", {-5, 0, 0}, {1, 1, 1});
    Body(parked)->isKinematic = true;
    GameObject* ground = Box("Ground", {5, -50, 40}, {4, 1, 4});
    GameObject* crate = Box("Crate", {5, 2, 0}, {1, 1, 1});
    Body(crate);
    Steps(5);
    EXPECT_EQ(log->Count("enter"), 0);
    zone->transform()->SetPosition({-5, 0, 0});
    ground->transform()->SetPosition({5, -0.5f, 0});
    crate->transform()->SetPosition({5, 2, 0});
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 1);
    Steps(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, TriggerExitWhenTheOtherColliderIsDisabled) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->AddComponent<test::ContactRecorder>();
    GameObject* parked = Box("Parked", {0, 0, 0}, {1, 1, 1});
    Body(parked)->isKinematic = true;
    Steps(2);
    parked->SetActive(false);
    Steps(2);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 1);
}

TEST_F(PhysicsTest, CollisionEnterCarriesContactsOtherObjectAndImpactSpeed) {
    Physics::SetGravity({0, 0, 0});
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    Rigidbody* ba = Body(a, 1);
    auto* la = a->AddComponent<test::ContactRecorder>();
    GameObject* b = Box("B", {0, 0, 5}, {1, 1, 1});
    Body(b, 1);
    auto* lb = b->AddComponent<test::ContactRecorder>();
    ba->SetVelocity({0, 0, 8});
    Steps(60);
    EXPECT_EQ(la->collisions, 1);
    EXPECT_EQ(lb->collisions, 1);
    EXPECT_EQ(la->lastOther, "B");
    EXPECT_EQ(lb->lastOther, "A");
    EXPECT_NEAR(la->lastImpactSpeed, 8.0f, 0.5f);
    EXPECT_GE(la->lastContactCount, 1);
}

TEST_F(PhysicsTest, RaycastsFilterLayersTriggersAndReportTheNearestHit) {
    Ground();
    GameObject* gate = Box("Gate", {0, 2, 0}, {4, 1, 4}, true);
    GameObject* shelf = Box("Shelf", {0, 5, 0}, {4, 1, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), shelf);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    shelf->layer = Physics::kIgnoreRaycastLayer;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), gate);  // triggers count unless the query says otherwise
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 5.0f));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, 100.0f));
    ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 1.0f, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
}

// Rays that ignore triggers look only at the solid objects, a list kept apart from the broadphase: it must
// follow objects joining, moving, turning into triggers and leaving.
TEST_F(PhysicsTest, RaysIgnoringTriggersFollowSolidsAsTheyComeMoveAndGo) {
    Ground();
    auto down = [&](RaycastHit& hit) {
        return Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                                QueryTriggerInteraction::Ignore);
    };
    RaycastHit hit;
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    GameObject* shelf = Box("Shelf", {0, 5, 0}, {4, 1, 4});
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject(), shelf);
    shelf->transform()->SetPosition({20, 5, 0});
    Steps(1);
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    shelf->transform()->SetPosition({0, 5, 0});
    shelf->GetComponent<BoxCollider>()->isTrigger = true;
    Steps(1);
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Body(crate);
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject(), crate);
    Steps(60);  // it falls onto the ground and is found where it lies
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject(), crate);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.1f);
    crate->SetActive(false);
    ASSERT_TRUE(down(hit));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
}

// A shape's fields edited after it was built take effect at the next step: each edit below moves where a ray
// from above meets the shape (or whether it does), and the ray is cast both before and after.
TEST_F(PhysicsTest, ShapesEditedThroughTheirFieldsAreBuiltAgain) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> edit;
        Vec3 from;            // the ray goes straight down from here
        float before, after;  // distances to the hit, < 0: a miss
    };
    auto box = [](GameObject* o) { return o->GetComponent<BoxCollider>(); };
    const Case cases[] = {
        {"box height", [&](GameObject* o) { box(o)->size.y = 4; }, {0, 10, 0}, 9, 8},
        {"box width", [&](GameObject* o) { box(o)->size.x = 8; }, {3, 10, 0}, -1, 9},
        {"box centre across", [&](GameObject* o) { box(o)->center.x = 5; }, {5, 10, 0}, -1, 9},
        {"box centre up", [&](GameObject* o) { box(o)->center.y = 2; }, {0, 10, 0}, 9, 7},
        {"box centre along", [&](GameObject* o) { box(o)->center.z = -5; }, {0, 10, -5}, -1, 9},
        {"sphere radius", [](GameObject* o) { o->GetComponent<SphereCollider>()->radius = 2; }, {0, 10, 0}, 9, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* o = engine.CreateObject("Shape");
        o->transform()->SetPosition({0, 0, 40});
        if (std::string_view(c.what).starts_with("sphere")) o->AddComponent<SphereCollider>()->radius = 1;
        else o->AddComponent<BoxCollider>()->size = {2, 2, 2};
        auto down = [&] {
            RaycastHit hit;
            const bool found = Physics::Raycast(c.from + Vec3(0, 0, 40), {0, -1, 0}, hit, 20, Physics::kAllLayers,
                                                QueryTriggerInteraction::Ignore);
            return found ? hit.distance : -1.0f;
        };
        Steps(1);
        EXPECT_NEAR(down(), c.before, 1e-4f);
        c.edit(o);
        Steps(1);
        EXPECT_NEAR(down(), c.after, 1e-4f);
        engine.Destroy(o);
        Steps(1);
    }
}

// A still collider's scale is taken as checked until its transform changes: a parent's scale is one.
TEST_F(PhysicsTest, StaticColliderScaledByItsParentGrowsWithIt) {
    Transform* holder = engine.CreateObject("Holder")->transform();
    GameObject* pad = Box("Pad", {0, 0, 0}, {2, 2, 2});
    pad->transform()->SetParent(holder);
    auto top = [&] {
        RaycastHit hit;
        const bool found = Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, Physics::kDefaultRaycastLayers,
                                            QueryTriggerInteraction::Ignore);
        return found ? hit.point.y : -1.0f;
    };
    Steps(3);
    EXPECT_NEAR(top(), 1.0f, 1e-3f);
    holder->SetLocalScale({1, 3, 1});
    Steps(1);
    EXPECT_NEAR(top(), 3.0f, 1e-3f);
}

// What a set of rays may count on: solids on the mask besides the ignored body and the listed ones.
TEST_F(PhysicsTest, AnySolidBesidesSeesStaticAndUnlistedSolidsOnTheMaskOnly) {
    constexpr int kRoadLayer = 9;
    constexpr int32_t kMask = Physics::kDefaultRaycastLayers & ~(int32_t(1) << kRoadLayer);
    Ground()->layer = kRoadLayer;
    Rigidbody* own = Body(Box("Own", {0, 1, 0}, {1, 1, 1}));
    Rigidbody* other = Body(Box("Other", {5, 1, 0}, {1, 1, 1}));
    const Rigidbody* listed[] = {other};
    auto any = [&](std::span<const Rigidbody* const> besides) { return world->AnySolidBesides(kMask, own, besides); };
    EXPECT_FALSE(any(listed)) << "the road's layer is off the mask, the two bodies are passed over";
    EXPECT_TRUE(any({})) << "an unlisted body counts";
    GameObject* zone = Box("Zone", {0, 2, 5}, {3, 3, 3}, true);
    EXPECT_FALSE(any(listed)) << "a trigger is no solid";
    GameObject* wall = Box("Wall", {0, 1, 10}, {4, 2, 1});
    EXPECT_TRUE(any(listed)) << "a static box on the mask";
    wall->layer = kRoadLayer;
    EXPECT_FALSE(any(listed));
    wall->layer = 0;
    wall->SetActive(false);
    zone->SetActive(false);
    EXPECT_FALSE(any(listed)) << "gone with its object";
}

TEST_F(PhysicsTest, MeshColliderHoldsBodiesAndAnswersRaysWithTriangles) {
    GameObject* road = engine.CreateObject("Road");
    auto* mesh = road->AddComponent<MeshCollider>();
    // Two triangles of a 20 x 20 square at y = 0, one wound each way.
    mesh->SetTriangles({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 2, 3});
    GameObject* ball = engine.CreateObject("Ball");
    ball->transform()->SetPosition({2, 3, 2});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball);
    Steps(150);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.06f);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast({-5, 5, 5}, {0, -1, 0}, hit, 10, Physics::kAllLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_GE(hit.triangleIndex, 0);
}

TEST_F(PhysicsTest, BoxSlidingOverMeshSeamsDoesNotBump) {
    // A flat 60 x 6 m strip of half-metre squares: many inner edges across the box's path.
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    const int nx = 12, nz = 120;
    for (int z = 0; z <= nz; ++z)
        for (int x = 0; x <= nx; ++x)
            v.emplace_back(-3 + 0.5f * float(x), 0, 0.5f * float(z));
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x) {
            const uint32_t a = uint32_t(z * (nx + 1) + x), b = a + 1, c = a + uint32_t(nx + 1), d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    engine.CreateObject("Floor")->AddComponent<MeshCollider>()->SetTriangles(v, idx);
    GameObject* crate = Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    Rigidbody* b = Body(crate, 10);
    Steps(25);  // settle
    b->SetVelocity({0, 0, 15});
    float highest = 0, fastestUp = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        highest = std::max(highest, crate->transform()->position().y);
        fastestUp = std::max(fastestUp, b->velocity().y);
    }
    EXPECT_GT(crate->transform()->position().z, 15.0f);
    EXPECT_LT(highest, 0.52f);
    EXPECT_LT(fastestUp, 0.3f);
}

TEST_F(PhysicsTest, DestroyedBodiesLeaveTheWorld) {
    Ground();
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Body(crate);
    Steps(2);
    engine.Destroy(crate);
    Steps(2);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 8.0f));
    // Capsules build too.
    GameObject* pill = engine.CreateObject("Pill");
    pill->transform()->SetPosition({0, 3, 0});
    pill->AddComponent<CapsuleCollider>();
    Body(pill);
    Steps(150);
    EXPECT_NEAR(pill->transform()->position().y, 1.0f, 0.06f);
}

// Rays meet a box exactly where it is: a car's box on its body and a still box, turned, through rays that
// ignore triggers and rays that see them. A ray that only passes close by (grazing a face or a corner) misses,
// as does one that starts inside or stops short.
TEST_F(PhysicsTest, RaysMeetBoxesAtTheirFacesAndMissThoseTheyPassBy) {
    struct Case {
        const char* what;
        Vec3 from, direction;  // in the box's frame (half extents 1, 0.6, 2.2: a car's)
        float length;
        float distance;  // < 0: a miss
        Vec3 normal;     // in the box's frame
    };
    const Case cases[] = {
        {"at the side", {5, 0.2f, 1}, {-1, 0, 0}, 10, 4, {1, 0, 0}},
        {"down onto the top", {0.3f, 4, -1.5f}, {0, -1, 0}, 10, 3.4f, {0, 1, 0}},
        {"slanting onto the end", {0.5f, 0, 6.2f}, {0, 0.1f, -1}, 10, 4.0f * std::sqrt(1.01f), {0, 0, 1}},
        {"along the side, 0.3 m off it", {1.3f, 0, 8}, {0, 0, -1}, 20, -1, {}},
        {"past a corner, 0.5 m off it",
         {1 + 0.5f / std::sqrt(2.0f) + 5, 0, 2.2f + 0.5f / std::sqrt(2.0f) - 5},
         {-1, 0, 1},
         20,
         -1,
         {}},
        {"over the top, 0.2 m above it", {-6, 0.8f, 0}, {1, 0, 0}, 20, -1, {}},
        // Bullet's own ray test takes these for hits on the side's plane, 0.64 m and 0.45 m beyond the box.
        {"slanting past a corner", {12.1425f, -0.0245f, -4.3704f}, {-0.98776f, 0.01206f, 0.15553f}, 19.231f, -1, {}},
        {"along the side, 15 mm off it", {0.5386f, -0.4791f, -2.2153f}, {0.99898f, 0.04198f, 0.01677f}, 20.8f, -1, {}},
        {"from inside", {0.2f, 0, 0.5f}, {1, 0, 0}, 10, -1, {}},
        {"stopping short", {5, 0, 0}, {-1, 0, 0}, 3.8f, -1, {}},
    };
    const Quat turn = EulerToQuat({0, 30, 0});
    GameObject* still = Box("Still", {40, 3, 0}, {2, 1.2f, 4.4f});
    still->transform()->SetRotation(turn);
    GameObject* car = Box("Car", {0, 3, 0}, {2, 1.2f, 4.4f});
    car->transform()->SetRotation(turn);
    Body(car)->isKinematic = true;
    Steps(1);
    for (GameObject* box : {still, car})
        for (const Case& c : cases)
            for (auto triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
                SCOPED_TRACE(testing::Message()
                             << box->name << ", " << c.what
                             << (triggers == QueryTriggerInteraction::Ignore ? "" : ", seeing triggers"));
                const Transform* t = box->transform();
                RaycastHit hit;
                const bool found = Physics::Raycast(t->TransformPoint(c.from), turn * c.direction, hit, c.length,
                                                    Physics::kAllLayers, triggers);
                ASSERT_EQ(found, c.distance >= 0);
                if (!found) continue;
                EXPECT_EQ(hit.gameObject(), box);
                EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
                const Vec3 normal = turn * c.normal;
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(hit.normal[k], normal[k], 1e-5f);
            }
}

}  // namespace
}  // namespace sky
