// Waypoints, the registry and chase camera, brake zones, the frozen start, a warp and a stuck AI car.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/vehicle/VehicleRegistry.h"
#include "platform/vehicle/Vexa_AIBrakeZone.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"
#include "platform/vehicle/Vexa_FixedInputs.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "platform/vehicle/WaypointContainer.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace test {

// A game-style car: frozen until released, made kinematic once all four wheels touch the road.
class GatedCar final : public Vexa_CarController {
    SKY_TYPE(GatedCar)
public:
    bool released = false;

    void Update() override {
        if (!released && AllWheelsGrounded()) rigid->isKinematic = true;
    }

protected:
    bool PhysicsGate() override { return released; }
};
SKY_REGISTER(GatedCar) { t.Base<Vexa_CarController>(); }

// A game-style rule over any driver: past the line, brake.
class FinishBrakingCar final : public Vexa_CarController {
    SKY_TYPE(FinishBrakingCar)
public:
    bool finishBrake = false;

protected:
    void AdjustInputs() override {
        if (finishBrake) inputs.SetInput(0, 1, inputs.steerInput);
    }
};
SKY_REGISTER(FinishBrakingCar) { t.Base<Vexa_CarController>(); }

}  // namespace test

namespace {

constexpr double kFrame = 0.02;

class TrackTest : public ::testing::Test {
protected:
    TrackTest() : track(engine) {}
    Engine engine;
    ScenarioTrack track;
};

TEST_F(TrackTest, ContainerNumbersItsWaypointsFromOne) {
    ASSERT_EQ(track.container->count(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(track.container->waypoints[size_t(i)]->order, i + 1);
    EXPECT_FLOAT_EQ(track.container->roadWidth, 25);
    EXPECT_EQ(WaypointContainer::Find(), track.container);
    EXPECT_FLOAT_EQ(WaypointContainer().roadWidth, 25);
}

TEST(TrackData, SceneFileWaypointsAreNumberedInListOrderAtLoad) {
    Engine engine;
    const Json scene = Json::parse(R"({"name": "Track", "objects": [
        {"name": "Points", "children": [
            {"name": "A", "position": [0, 0, 0], "components": [{"type": "Vexa_TrackPoint"}]},
            {"name": "B", "position": [0, 0, 50], "components": [{"type": "Vexa_TrackPoint"}]},
            {"name": "C", "position": [0, 0, 100], "components": [{"type": "Vexa_TrackPoint"}]}]},
        {"name": "Container", "components": [{"type": "WaypointContainer", "roadWidth": 30,
                                               "waypoints": ["Points/C", "Points/A", "Points/B"]}]}]})");
    engine.LoadSceneFromJson(scene, "scenes/TrackData.json");
    auto* container = WaypointContainer::Find();
    ASSERT_NE(container, nullptr);
    EXPECT_FLOAT_EQ(container->roadWidth, 30);
    ASSERT_EQ(container->count(), 3);
    EXPECT_EQ(container->waypoints[0]->gameObject()->name, "C");
    EXPECT_EQ(container->waypoints[0]->order, 1);
    EXPECT_EQ(container->waypoints[1]->order, 2);
    EXPECT_EQ(container->waypoints[2]->order, 3);
    EXPECT_EQ(container->PositionAt(5), Vec3(0, 0, 50));  // clamped to the last (B)
}

TEST_F(TrackTest, RoadRibbonFacesUpCoversTheWaypointsAndMakesARenderMesh) {
    const TrackRoad& road = track.road;
    ASSERT_EQ(road.indices().size() % 3, 0u);
    for (size_t t = 0; t < road.indices().size(); t += 3) {
        const Vec3 a = road.vertices()[road.indices()[t]], b = road.vertices()[road.indices()[t + 1]],
                   c = road.vertices()[road.indices()[t + 2]];
        ASSERT_GT(glm::cross(b - a, c - a).y, 0) << "triangle " << t / 3 << " faces down";
    }
    for (const Vec3& p : track.points)
        EXPECT_LT(road.DistanceFromCentre(p), 0.01f);
    const Vec3 across = glm::normalize(glm::cross(track.points[6] - track.points[4], Vec3(0, 1, 0)));
    EXPECT_NEAR(road.DistanceFromCentre(track.points[5] + across * 5.0f), 5.0f, 0.5f);
    auto mesh = road.MakeMesh();
    EXPECT_EQ(mesh->vertexCount(), int(road.vertices().size()));
    EXPECT_EQ(mesh->triangleCount(), int(road.indices().size() / 3));
    EXPECT_EQ(mesh->uvs.size(), road.vertices().size());
}

TEST_F(TrackTest, PlayerCarRegistersAndTheChaseCameraFollowsWithSpeedDependentFov) {
    GameObject* rig = engine.CreateObject("ChaseCamera");
    auto* chase = rig->AddComponent<Vexa_ChaseCamera>();
    GameObject* lens = engine.CreateObject("Lens", rig->transform());
    auto* cam = lens->AddComponent<Camera>();
    Vexa_InputManager::Ensure(engine).SetPlayerDriver(std::make_shared<Vexa_FixedInputs>(Vexa_Inputs{1, 0, 0}));
    GameObject* car = track.SpawnCar("Player", track.StartPoint(10, 0), track.StartYaw(), false);
    engine.RunFrames(2, kFrame);
    EXPECT_EQ(VehicleRegistry::Instance()->activePlayerVehicle.get(), car->GetComponent<Vexa_CarController>());
    EXPECT_EQ(VehicleRegistry::Instance()->activePlayerCamera.get(), chase);
    EXPECT_EQ(chase->target.get(), car);
    EXPECT_NEAR(cam->fieldOfView, chase->minimumFOV, 1.0f);
    engine.RunSeconds(6, kFrame);
    const Vec3 toCar = car->transform()->position() - rig->transform()->position();
    EXPECT_NEAR(glm::length(Vec3(toCar.x, 0, toCar.z)), chase->distance, 1.5f);
    EXPECT_GT(glm::dot(glm::normalize(toCar), rig->transform()->forward()), 0.9f);  // looking at the car
    EXPECT_GT(cam->fieldOfView, chase->minimumFOV + 5);
    EXPECT_LE(cam->fieldOfView, chase->maximumFOV);
    // Sent after a car standing still, it reads that car's speed from the next frame on.
    ASSERT_GT(chase->targetSpeed, 20.0f);
    GameObject* parked = track.SpawnCar("Parked", track.StartPoint(40, 0), track.StartYaw(), true);
    parked->GetComponent<Vexa_AIController>()->SetEnabled(false);  // its inputs released
    engine.RunFrames(50, kFrame);
    ASSERT_GT(chase->targetSpeed, 20.0f);
    chase->target = parked;
    engine.RunFrames(1, kFrame);
    EXPECT_LT(chase->targetSpeed, 1.0f);
}

// A brake zone's cap (40 km/h) on the track's pace: a driver of the field drives the zone at the cap times the
// pace, one told to keep its own tuning (the player's autopilot) at the cap as authored. A field driver holds
// the cap closely (its throttle holds the speed it wants); the autopilot's on-off throttle settles a few km/h
// under it.
struct BrakeZoneCase {
    float pace;
    bool followTrackPace;
    bool holdTargetSpeed;
    float cap;        // km/h the car keeps to inside the zone
    float tolerance;  // km/h it may be off the cap as it leaves the zone
};

class BrakeZonePace : public TrackTest, public ::testing::WithParamInterface<BrakeZoneCase> {};

TEST_P(BrakeZonePace, CapsAnAiCarsSpeedWhileInside) {
    const BrakeZoneCase k = GetParam();
    track.container->aiPace = k.pace;
    GameObject* zone = engine.CreateObject("SlowZone");
    zone->transform()->SetPosition(track.points[4]);
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = Vec3(80, 10, 120);
    box->isTrigger = true;
    zone->AddComponent<Vexa_AIBrakeZone>()->targetSpeed = 40;
    GameObject* car = track.SpawnCar("AI", track.StartPoint(10, 0), track.StartYaw(), true);
    auto* c = car->GetComponent<Vexa_CarController>();
    auto* ai = car->GetComponent<Vexa_AIController>();
    ai->followTrackPace = k.followTrackPace;
    ai->holdTargetSpeed = k.holdTargetSpeed;
    float capSeen = 0, leaving = -1, after = 0;
    for (int i = 0; i < 1200; ++i) {
        const bool wasInside = ai->brakeZoneSpeed > 0;
        engine.RunFrames(1, kFrame);
        capSeen = std::max(capSeen, ai->brakeZoneSpeed);
        if (wasInside && ai->brakeZoneSpeed == 0) leaving = c->speed;
        if (ai->currentWaypointIndex == 8) after = std::max(after, c->speed);
    }
    EXPECT_FLOAT_EQ(capSeen, 40);
    EXPECT_GT(leaving, k.cap - k.tolerance) << "it drives the zone at its cap, not slower";
    EXPECT_LT(leaving, k.cap + k.tolerance) << "the cap held inside the zone";
    EXPECT_GT(after, 50) << "the cap is lifted once out";
}

INSTANTIATE_TEST_SUITE_P(
    Paces, BrakeZonePace,
    ::testing::Values(BrakeZoneCase{1.0f, true, true, 40, 2}, BrakeZoneCase{1.4f, true, true, 56, 2},
                      BrakeZoneCase{0.7f, true, true, 28, 2}, BrakeZoneCase{0.7f, false, false, 40, 5}),
    [](const ::testing::TestParamInfo<BrakeZoneCase>& info) {
        return "Pace" + std::to_string(int(info.param.pace * 10)) + (info.param.followTrackPace ? "" : "OwnTuning");
    });

// The scenario car with its controller replaced by a class of the game's kind (same tuning fields).
TemplateRef CarOfType(const char* type) {
    Json doc = ScenarioTrack::DefaultCarDocument();
    for (auto& c : doc["components"])
        if (c["type"] == "Vexa_CarController") c["type"] = type;
    return Template::FromJson(doc, std::string("templates/cars/") + type + ".json");
}

TEST_F(TrackTest, FrozenCarBecomesKinematicOnceAllWheelsTouchAndDrivesWhenReleased) {
    track.carTemplate = CarOfType("GatedCar");
    GameObject* car = track.SpawnCar("Player", track.StartPoint(10, 0) + Vec3(0, 2, 0), track.StartYaw(), false);
    auto* gated = car->GetComponent<test::GatedCar>();
    ASSERT_NE(gated, nullptr);
    EXPECT_FLOAT_EQ(gated->settings.maxEngineForce, 9000);  // tuning from the template
    Vexa_InputManager::Ensure(engine).SetPlayerDriver(std::make_shared<Vexa_FixedInputs>(Vexa_Inputs{1, 0, 0}));
    engine.RunFrames(150, kFrame);
    EXPECT_TRUE(gated->rigid->isKinematic);
    EXPECT_TRUE(gated->AllWheelsGrounded());  // a frozen car still feels the road
    const Vec3 frozenAt = car->transform()->position();
    engine.RunFrames(50, kFrame);
    EXPECT_EQ(car->transform()->position(), frozenAt);
    gated->released = true;
    gated->rigid->isKinematic = false;
    engine.RunSeconds(3, kFrame);
    EXPECT_GT(glm::length(car->transform()->position() - frozenAt), 10);
}

TEST_F(TrackTest, AdjustInputsRuleOverridesTheAiDriver) {
    track.carTemplate = CarOfType("FinishBrakingCar");
    GameObject* car = track.SpawnCar("AI", track.StartPoint(10, 0), track.StartYaw(), true);
    auto* c = car->GetComponent<test::FinishBrakingCar>();
    engine.RunSeconds(4, kFrame);
    EXPECT_GT(c->speed, 50);
    c->finishBrake = true;
    engine.RunSeconds(4, kFrame);
    EXPECT_LT(c->speed, 1);
    EXPECT_FLOAT_EQ(c->inputs.brakeInput, 1);
}

TEST_F(TrackTest, WarpedAiCarHeadsForItsNewTargetAndFinishes) {
    GameObject* car = track.SpawnCar("AI", track.StartPoint(10, 0), track.StartYaw(), true);
    auto* ai = car->GetComponent<Vexa_AIController>();
    engine.RunFrames(50, kFrame);
    // Move the car up the track the way the game's teleport does: place it, warp its agent, retarget.
    const Vec3 pos = (track.points[12] + track.points[13]) * 0.5f + Vec3(0, 3, 0);
    const Vec3 dir = track.points[13] - track.points[12];
    car->transform()->SetPositionAndRotation(pos, EulerToQuat({0, glm::degrees(std::atan2(dir.x, dir.z)), 0}));
    NavMeshAgent* agent = ai->navigationAgent.get();
    agent->Warp(pos);
    ai->currentWaypointIndex = 12;
    ai->targetWaypoint = track.container->waypoints[13];
    ASSERT_TRUE(agent->isOnNavMesh());
    agent->SetDestination(track.points[13]);
    engine.RunSeconds(30, kFrame);
    EXPECT_TRUE(ai->reachedLastWaypoint());
    EXPECT_LT(track.DistanceFromRoad(car->transform()->position()), track.options.roadWidth / 2);
}

TEST_F(TrackTest, StuckAiCarBacksUpAndRejoins) {
    // A wall across the road just ahead of the car.
    GameObject* wall = engine.CreateObject("Wall");
    wall->transform()->SetPositionAndRotation(track.StartPoint(-6, 0), EulerToQuat({0, track.StartYaw(), 0}));
    wall->AddComponent<BoxCollider>()->size = Vec3(8, 4, 1);
    GameObject* car = track.SpawnCar("AI", track.StartPoint(-3.4f, 0), track.StartYaw(), true);  // nose at the wall
    auto* ai = car->GetComponent<Vexa_AIController>();
    float reversed = 0;
    for (int i = 0; i < 1500 && !ai->reachedLastWaypoint(); ++i) {
        engine.RunFrames(1, kFrame);
        reversed = std::min(reversed, car->GetComponent<Vexa_CarController>()->forwardSpeed);
    }
    EXPECT_LT(reversed, -3) << "never backed up";
    EXPECT_GE(ai->currentWaypointIndex, 3) << "never got past the wall";
}

TEST_F(TrackTest, OverturnedAiCarIsSetBackOnItsWheelsAndFinishes) {
    // On its roof across the road, as after a crash in the pack.
    GameObject* car = track.SpawnCar("AI", track.StartPoint(-20, 0) + Vec3(0, 1.5f, 0), track.StartYaw() + 90, true);
    car->transform()->SetRotation(car->transform()->rotation() * EulerToQuat({0, 0, 180}));
    auto* ai = car->GetComponent<Vexa_AIController>();
    engine.RunSeconds(1, kFrame);
    ASSERT_LT(car->transform()->up().y, 0) << "the car should lie on its roof";
    engine.RunSeconds(2.5f, kFrame);
    EXPECT_GT(car->transform()->up().y, 0.9f) << "still overturned";
    engine.RunSeconds(60, kFrame);
    EXPECT_TRUE(ai->reachedLastWaypoint());
}

TEST_F(TrackTest, CarSurvivesDeactivationAndLosingItsBody) {
    GameObject* car = track.SpawnCar("AI", track.StartPoint(10, 0), track.StartYaw(), true);
    engine.RunSeconds(2, kFrame);
    car->SetActive(false);
    engine.RunFrames(5, kFrame);
    car->SetActive(true);
    const Vec3 back = car->transform()->position();
    engine.RunSeconds(2, kFrame);
    EXPECT_GT(glm::length(car->transform()->position() - back), 10) << "drives again after reactivation";
    // Its body removed on its own: the car stops driving but nothing breaks.
    engine.Destroy(car->GetComponent<Rigidbody>());
    engine.RunSeconds(1, kFrame);
    const Vec3 still = car->transform()->position();
    engine.RunSeconds(1, kFrame);
    EXPECT_EQ(car->transform()->position(), still);
}

}  // namespace
}  // namespace sky
