// Cars on the scenario track: AI field, rest, hard corners, a push off the road, determinism.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace test {

// Counts the objects that fall into the track's fall-off trigger.
class FallWatcher final : public Component {
    SKY_TYPE(FallWatcher)
public:
    void OnTriggerEnter(Collider& c) override { fallen.push_back(c.gameObject()->name); }
    std::vector<std::string> fallen;
};
SKY_REGISTER(FallWatcher) {}

}  // namespace test

namespace {

constexpr double kFrame = 0.02;  // one physics step per frame

class DrivingTest : public ::testing::Test {
protected:
    DrivingTest() : track(engine) { watcher = track.fallOff->AddComponent<test::FallWatcher>(); }

    // A car that only code drives, standing still.
    Vexa_CarController* ParkedCar(const Vec3& at) {
        GameObject* car = track.SpawnCar("Parked", at, track.StartYaw(), false);
        auto* c = car->GetComponent<Vexa_CarController>();
        c->SetInputSource(&handsOff);
        return c;
    }

    Vexa_FixedInputs handsOff;  // every input released
    Engine engine;
    ScenarioTrack track;
    test::FallWatcher* watcher = nullptr;
};

TEST_F(DrivingTest, AiFieldSideBySideReachesTheLastWaypointWithoutLeavingTheRoad) {
    auto cars = track.SpawnGrid(7, true);
    float worstOffset = 0;
    double t = 0;
    auto allDone = [&] {
        for (auto* c : cars)
            if (!c->GetComponent<Vexa_AIController>()->reachedLastWaypoint()) return false;
        return true;
    };
    while (t < 150 && !allDone()) {
        engine.RunFrames(25, kFrame);
        t += 0.5;
        for (auto* c : cars)
            worstOffset = std::max(worstOffset, track.DistanceFromRoad(c->transform()->position()));
    }
    for (auto* c : cars) {
        auto* ai = c->GetComponent<Vexa_AIController>();
        EXPECT_TRUE(ai->reachedLastWaypoint()) << c->name << " stopped at waypoint " << ai->currentWaypointIndex;
    }
    EXPECT_TRUE(watcher->fallen.empty()) << watcher->fallen.front() << " fell off";
    EXPECT_LT(worstOffset, track.options.roadWidth / 2) << "a car left the road";
    EXPECT_LT(t, 120) << "the field took too long";
    std::printf("field finished in %.1f s, widest line %.1f m from the centre\n", t, worstOffset);
}

// The driver's look along the road for solid things the path knows nothing of: while the road is clear it
// looks only every few decisions, but a block that turns up close ahead is seen within four of them (the
// throttle halves, as it does for anything closer than 6 m) even when it turns up just after a look found the
// road clear; once something is in view it looks at every decision, so the road is seen clear again at the
// next one, and a block in view stays in view. The car stands; the test asks for the decisions, a physics step's worth
// each time.
TEST_F(DrivingTest, AiDriverSeesABlockAheadWithinFourDecisionsAndClearRoadAtTheNext) {
    GameObject* racer = track.SpawnCar("Racer", track.StartPoint(10, 0), track.StartYaw(), true);
    auto* ai = racer->GetComponent<Vexa_AIController>();
    auto* car = racer->GetComponent<Vexa_CarController>();
    car->SetInputSource(&handsOff);  // the steps do not ask the driver: the test does
    engine.RunFrames(60, kFrame);    // onto the road
    auto blocked = [&] { return ai->ReadInputs(*car, float(kFrame)).throttleInput < 0.75f; };
    // Asks until the driver's view is `seen`; how many asks it took (a decision is made every second ask).
    auto asksUntil = [&](bool seen) {
        int asks = 1;
        while (blocked() != seen && asks < 30)
            ++asks;
        return asks;
    };
    for (int i = 0; i < 9; ++i)
        ASSERT_FALSE(blocked()) << "from rest on a clear road: full throttle";
    GameObject* block = nullptr;
    auto putBlock = [&] {
        block = engine.CreateObject("Block");
        Transform* t = racer->transform();
        block->transform()->SetPositionAndRotation(t->position() + t->forward() * 5.0f, t->rotation());
        block->AddComponent<BoxCollider>()->size = Vec3(4, 2, 1);
    };
    auto takeBlock = [&] {
        Destroy(block);
        engine.RunFrames(1, kFrame);
    };
    putBlock();
    EXPECT_LE(asksUntil(true), 8) << "the block was seen late";
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(blocked()) << "the block in view was lost at ask " << i;
    takeBlock();
    EXPECT_LE(asksUntil(false), 2) << "the clear road was seen late";
    // Just after a look found the road clear: the longest wait.
    putBlock();
    EXPECT_LE(asksUntil(true), 8) << "the block was seen late after a clear look";
    takeBlock();
    EXPECT_LE(asksUntil(false), 2) << "the clear road was seen late";
}

TEST_F(DrivingTest, CarAtRestStaysStillWithoutCreepOrShake) {
    Vexa_CarController* car = ParkedCar(track.StartPoint(10, 0));
    engine.RunFrames(100, kFrame);  // drop onto the road and settle
    ASSERT_TRUE(car->AllWheelsGrounded());
    const Vec3 settled = car->transform()->position();
    float fastest = 0;  // largest movement in one step, as a speed
    Vec3 last = settled;
    for (int i = 0; i < 500; ++i) {
        engine.RunFrames(1, kFrame);
        const Vec3 now = car->transform()->position();
        fastest = std::max(fastest, glm::length(now - last) / float(kFrame));
        last = now;
    }
    EXPECT_LT(glm::length(car->transform()->position() - settled), 0.01f) << "the car crept";
    EXPECT_LT(fastest, 0.02f) << "the car shook";
    EXPECT_LT(car->speed, 0.1f) << "the speedometer reads motion at rest";
    EXPECT_NEAR(car->transform()->up().y, 1.0f, 1e-3f);
}

TEST_F(DrivingTest, CarParkedOnASlopeHolds) {
    // A 10-degree ramp beside the track.
    GameObject* ramp = engine.CreateObject("Ramp");
    ramp->transform()->SetPositionAndRotation({300, 0, 0}, EulerToQuat({-10, 0, 0}));
    ramp->AddComponent<MeshCollider>()->SetTriangles({{-10, 0, -20}, {10, 0, -20}, {10, 0, 20}, {-10, 0, 20}},
                                                     {0, 2, 1, 0, 3, 2});
    GameObject* car = track.SpawnCar("Parked", {300, 0.2f, 0}, 0, false);
    car->transform()->SetRotation(EulerToQuat({-10, 0, 0}));
    auto* c = car->GetComponent<Vexa_CarController>();
    c->SetInputSource(&handsOff);
    engine.RunFrames(100, kFrame);
    ASSERT_TRUE(c->AllWheelsGrounded());
    const Vec3 settled = car->transform()->position();
    engine.RunSeconds(10, kFrame);
    EXPECT_LT(glm::length(car->transform()->position() - settled), 0.02f) << "rolled down the slope";
}

TEST_F(DrivingTest, FullThrottleThroughTheSharpestCornerDoesNotFlip) {
    // An AI that never slows: full throttle all the way through the corner.
    const int corner = track.SharpestCorner();
    const Vec3 before = track.points[size_t(corner - 2)];
    const Vec3 dir = glm::normalize(track.points[size_t(corner - 1)] - before);
    GameObject* car = track.SpawnCar("Racer", before, glm::degrees(std::atan2(dir.x, dir.z)), true);
    auto* ai = car->GetComponent<Vexa_AIController>();
    ai->cornerSpeed = 1000;
    ai->SetTargetWaypoint(corner - 1);
    auto* c = car->GetComponent<Vexa_CarController>();
    engine.RunFrames(5, kFrame);
    c->rigid->SetVelocity(dir * 30.0f);  // arrive fast: 108 km/h
    float lowestUp = 1;
    int fullThrottleSteps = 0;
    for (int i = 0; i < 300 && ai->currentWaypointIndex <= corner + 1; ++i) {
        engine.RunFrames(1, kFrame);
        lowestUp = std::min(lowestUp, car->transform()->up().y);
        fullThrottleSteps += c->inputs.throttleInput >= 0.99f ? 1 : 0;
    }
    EXPECT_GT(ai->currentWaypointIndex, corner) << "the car never got round the corner";
    EXPECT_GT(fullThrottleSteps, 100);
    EXPECT_GT(lowestUp, 0.85f) << "the car tipped over";
}

TEST_F(DrivingTest, HardPushBesideTheEdgeSendsTheCarIntoTheFallOffTrigger) {
    const float edge = track.options.roadWidth / 2 - 2.5f;
    Vexa_CarController* car = ParkedCar(track.StartPoint(-20, edge));
    car->gameObject()->name = "Victim";
    engine.RunFrames(60, kFrame);
    ASSERT_NEAR(car->rigid->mass, 1200.0f, 1e-3f);
    ASSERT_TRUE(watcher->fallen.empty());
    car->rigid->AddForce(car->transform()->right() * 600000.0f);  // one step's worth
    engine.RunFrames(1, kFrame);
    EXPECT_NEAR(glm::dot(car->rigid->velocity(), car->transform()->right()), 10.0f, 1.0f);
    engine.RunFrames(250, kFrame);
    ASSERT_EQ(watcher->fallen.size(), 1u);
    EXPECT_EQ(watcher->fallen.front(), "Victim");
}

TEST_F(DrivingTest, CarToCarImpactReachesBothCarsAboveTheMinimumForceOnly) {
    Vexa_CarController* parked = ParkedCar(track.StartPoint(-30, 0));
    Vexa_CarController* rammer = ParkedCar(track.StartPoint(0, 0));
    std::vector<float> parkedHits, rammerHits;
    parked->onImpactEffect = [&](const Collision& c, float speed) {
        EXPECT_EQ(c.gameObject, rammer->gameObject());
        EXPECT_FALSE(c.contacts.empty());
        parkedHits.push_back(speed);
    };
    rammer->onImpactEffect = [&](const Collision&, float speed) { rammerHits.push_back(speed); };
    engine.RunFrames(60, kFrame);
    const Vec3 dir = glm::normalize(track.points[1] - track.points[0]);
    rammer->rigid->SetVelocity(dir * 15.0f);
    engine.RunFrames(150, kFrame);
    ASSERT_EQ(parkedHits.size(), 1u);
    ASSERT_EQ(rammerHits.size(), 1u);
    EXPECT_GT(parkedHits[0], 10);
    // A gentle touch stays below the threshold (5 m/s).
    parked->rigid->SetVelocity({0, 0, 0});
    rammer->rigid->SetVelocity({0, 0, 0});
    engine.RunFrames(50, kFrame);
    const float gap = glm::length(parked->transform()->position() - rammer->transform()->position());
    rammer->rigid->SetVelocity(glm::normalize(parked->transform()->position() - rammer->transform()->position()) *
                               2.0f);
    engine.RunFrames(int(gap / 2 / kFrame) + 50, kFrame);
    EXPECT_EQ(parkedHits.size(), 1u);
}

// Every car's position after a race run from a seed, as raw bits.
std::vector<uint32_t> RaceFingerprint(uint64_t seed, float seconds) {
    Random::InitState(seed);
    Engine engine;
    ScenarioTrack track(engine);
    auto cars = track.SpawnGrid(4, true);
    engine.RunSeconds(seconds, 1.0 / 60);
    std::vector<uint32_t> bits;
    for (auto* c : cars) {
        const Vec3 p = c->transform()->position();
        for (float f : {p.x, p.y, p.z}) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            bits.push_back(u);
        }
    }
    return bits;
}

TEST(DrivingDeterminism, SameSeedAndInputsGiveBitIdenticalPositionsAfterSixtySeconds) {
    const auto a = RaceFingerprint(7, 60);
    const auto b = RaceFingerprint(7, 60);
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace sky
