// Tracks built from waypoints: the road's shape (widths, tilt, hills, walls, aprons), its volumes (road
// triggers over it, fall-off boxes beside and under it that never reach another stretch of it), and the
// builder reading a level file, with cars on the result.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehicle/TrackBuilder.h"
#include "platform/vehicle/TrackRoad.h"
#include "platform/vehicle/TrackVolumes.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/WaypointContainer.h"
#include "tests/support/ScenarioTrack.h"

namespace sky {
namespace test {

// Counts a car's trigger contacts by the trigger's tag.
class TagWatcher final : public Component {
    SKY_TYPE(TagWatcher)
public:
    void OnTriggerEnter(Collider& c) override {
        if (c.CompareTag("Out")) ++outEntered;
    }
    void OnTriggerStay(Collider& c) override {
        if (c.CompareTag("Road")) ++roadStays;
    }
    int outEntered = 0;
    int roadStays = 0;
};
SKY_REGISTER(TagWatcher) {}

}  // namespace test

namespace {

constexpr double kFrame = 0.02;

std::vector<TrackRoadPoint> Points(const std::vector<Vec3>& at) {
    std::vector<TrackRoadPoint> p;
    for (const Vec3& a : at)
        p.push_back({a});
    return p;
}

const TrackSection& At(const TrackRoad& road, float segment) {
    const TrackSection* best = &road.sections().front();
    for (const TrackSection& s : road.sections())
        if (std::abs(s.segment - segment) < std::abs(best->segment - segment)) best = &s;
    return *best;
}

// A right-hand bend, then a left-hand one, up a hill and down again.
std::vector<Vec3> Bends() {
    return {{0, 0, 0},    {0, 0, 35},    {20, 2, 65},   {50, 6, 80},  {85, 9, 80},
            {110, 8, 95}, {115, 4, 130}, {105, 0, 160}, {100, 0, 195}};
}

TEST(TrackRoadShape, WidthAndShiftEaseFromWaypointToWaypointAndHoldAtEach) {
    auto p = Points({{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}});
    p[0].width = 20;
    p[1].width = 10;  // p[2] and p[3] take the track's 25
    p[2].shift = -6;  // the road passes 6 m left of the third point
    TrackRoadShape shape;
    const TrackRoad road(p, shape);
    EXPECT_NEAR(At(road, 2).centre.x, -6, 1e-4);
    EXPECT_NEAR(At(road, 1.5f).centre.x, -3, 1e-4);
    EXPECT_NEAR(At(road, 1).centre.x, 0, 1e-4);
    EXPECT_NEAR(At(road, 0).halfWidth, 10, 1e-4);
    EXPECT_NEAR(At(road, 0.5f).halfWidth, 7.5f, 1e-4);
    EXPECT_NEAR(At(road, 1).halfWidth, 5, 1e-4);
    EXPECT_NEAR(At(road, 2).halfWidth, 12.5f, 1e-4);
    EXPECT_NEAR(road.sections().front().halfWidth, 10, 1e-4) << "the start apron keeps the first width";
    // Eased: level at each waypoint, so no kink in the edge.
    EXPECT_NEAR(At(road, 1.1f).halfWidth, 5, 0.5f);
}

TEST(TrackRoadShape, RoadTooWideForItsTurnNarrowsThereInsteadOfFoldingItsInnerEdge) {
    // A right-angle turn of 20 m radius, the corner waypoint asking for a 50 m wide road.
    std::vector<Vec3> at{{0, 0, 0}, {0, 0, 30}};
    for (int k = 1; k <= 3; ++k) {
        const float a = glm::radians(30.0f * float(k));
        at.emplace_back(20 - 20 * std::cos(a), 0, 30 + 20 * std::sin(a));
    }
    at.emplace_back(50, 0, 50);
    auto p = Points(at);
    p[3].width = 50;
    const TrackRoad road(p, TrackRoadShape{});
    const auto& s = road.sections();
    for (size_t i = 0; i + 1 < s.size(); ++i) {
        ASSERT_GT(glm::dot(s[i + 1].rightEdge() - s[i].rightEdge(), s[i].forward), 0)
            << "the inner edge runs backwards at " << s[i].along << " m: it folds";
        ASSERT_GT(glm::dot(s[i + 1].leftEdge() - s[i].leftEdge(), s[i].forward), 0);
    }
    EXPECT_LT(At(road, 3).halfWidth, 20);
    EXPECT_NEAR(At(road, 0).halfWidth, 12.5f, 1e-4) << "the straight keeps its width";
}

TEST(TrackRoadShape, TurnsTiltIntoThemselvesAndWaypointsAddTheirOwnTilt) {
    struct Case {
        const char* what;
        float banking;       // the track's
        float mirror;        // -1 turns the bends the other way
        float bank;          // every waypoint's own
        float rightLowerBy;  // at the right-hand bend's apex, metres (sign only when `exact` is false)
        bool exact;
    };
    const Case cases[] = {
        {"banked right-hand bend", 15, 1, 0, 1, false},
        {"banked left-hand bend", 15, -1, 0, -1, false},
        {"flat bends", 0, 1, 0, 0, true},
        {"authored tilt alone", 0, 1, 10, 12.5f * 2 * std::sin(glm::radians(10.0f)), true},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> at = Bends();
        for (Vec3& v : at)
            v.x *= c.mirror;
        auto p = Points(at);
        for (auto& q : p)
            q.bank = c.bank;
        TrackRoadShape shape;
        shape.banking = c.banking;
        const TrackRoad road(p, shape);
        const TrackSection& apex = At(road, 2.5f);
        const float drop = apex.leftEdge().y - apex.rightEdge().y;
        if (c.exact) {
            EXPECT_NEAR(drop, c.rightLowerBy, 0.05f) << c.what;
        } else {
            EXPECT_GT(drop * c.rightLowerBy, 1.0f) << c.what << ": tilt " << apex.bank;
            EXPECT_LE(std::abs(apex.bank), c.banking + 1e-3f) << c.what;
        }
        EXPECT_NEAR(At(road, -0.5f).bank, c.bank, 1e-3f) << c.what << ": the straight apron stays level";
    }
}

TEST(TrackRoadShape, SurfaceFollowsHillsFacesUpAndReachesPastBothEnds) {
    auto p = Points({{0, 0, 0}, {0, 0, 30}, {0, 10, 60}, {0, 0, 90}, {0, -8, 120}, {0, 0, 150}});
    TrackRoadShape shape;
    shape.banking = 12;
    shape.startApron = 30;
    shape.runOff = 50;
    const TrackRoad road(p, shape);
    EXPECT_NEAR(At(road, 2).centre.y, 10, 1e-3f);
    EXPECT_NEAR(At(road, 4).centre.y, -8, 1e-3f);
    EXPECT_NEAR(glm::length(road.sections().front().centre - Vec3(0, 0, -30)), 0, 1e-3f);
    EXPECT_NEAR(glm::length(road.sections().back().centre - Vec3(0, 0, 200)), 0, 1e-3f);
    EXPECT_GT(road.length(), 230);  // 230 m on the map, a little more up and down the hills
    EXPECT_LT(road.length(), 240);
    const auto& v = road.vertices();
    const auto& idx = road.indices();
    for (size_t t = 0; t < idx.size(); t += 3) {
        const Vec3 n = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        ASSERT_GT(glm::normalize(n).y, 0.8f) << "triangle " << t / 3;
    }
    for (size_t i = 1; i < road.sections().size(); ++i)
        ASSERT_LE(road.sections()[i].along - road.sections()[i - 1].along, shape.sampleSpacing + 0.5f);
    auto mesh = road.MakeMesh();
    EXPECT_EQ(mesh->vertexCount(), int(v.size()));
    EXPECT_EQ(mesh->normals.size(), v.size());
    EXPECT_FALSE(road.MakeSideMesh()->indices.empty());
}

TEST(TrackRoadShape, WallsStandWhereTheWaypointsAskForThem) {
    auto p = Points({{0, 0, 0}, {0, 0, 30}, {0, 0, 60}, {0, 0, 90}});
    TrackRoadShape shape;
    const TrackRoad none(p, shape);
    EXPECT_TRUE(none.wallIndices().empty());
    p[1].walls = kWallLeft;  // from waypoint 2 to 3 only
    const TrackRoad left(p, shape);
    ASSERT_FALSE(left.wallIndices().empty());
    for (const Vec3& w : left.wallVertices()) {
        EXPECT_LT(w.x, -12.4f) << "a left wall stands left of the road";
        EXPECT_GE(w.z, 30 - 1e-3f);
        EXPECT_LE(w.z, 60 + 1e-3f);
        EXPECT_LE(w.y, shape.wallHeight + 1e-3f);
    }
    shape.walls = kWallsBoth;
    p[1].walls = -1;
    const TrackRoad both(p, shape);
    float minX = 0, maxX = 0;
    for (const Vec3& w : both.wallVertices()) {
        minX = std::min(minX, w.x);
        maxX = std::max(maxX, w.x);
    }
    EXPECT_LT(minX, -12.5f);
    EXPECT_GT(maxX, 12.5f);
    EXPECT_GT(both.MakeSideMesh()->indices.size(), none.MakeSideMesh()->indices.size());
}

TEST(TrackRoadVolumes, RoadTriggersCoverTheRoadSurfaceAndNothingBeside) {
    auto p = Points(Bends());
    p[3].width = 12;
    TrackRoadShape shape;
    shape.banking = 15;
    const TrackRoad road(p, shape);
    const auto boxes = TrackVolumes::RoadTriggers(road, 8, 4, 1);
    auto inAny = [&](const Vec3& q) {
        for (const TrackBox& b : boxes)
            if (b.Contains(q)) return true;
        return false;
    };
    for (const TrackSection& s : road.sections()) {
        for (float across : {-0.95f, 0.0f, 0.95f}) {
            const Vec3 onRoad = s.centre + s.right * (across * s.halfWidth);
            ASSERT_TRUE(inAny(onRoad + s.up * 0.5f)) << "road at " << s.along << " m, across " << across;
            ASSERT_TRUE(inAny(onRoad + s.up * 3.0f)) << "a car's roof at " << s.along << " m";
        }
        ASSERT_FALSE(inAny(s.rightEdge() + s.right * 4.0f)) << "beside the road at " << s.along << " m";
        ASSERT_FALSE(inAny(s.centre + s.up * 7.0f)) << "high above the road at " << s.along << " m";
    }
}

// A loop that climbs and crosses over its own start 16 m higher: a bridge over a lower stretch.
std::vector<Vec3> Overpass() {
    return {{0, 0, 0},    {0, 0, 40},   {0, 2, 80},   {25, 5, 110},  {60, 8, 115},  {90, 11, 95},
            {95, 13, 60}, {70, 15, 40}, {30, 16, 40}, {-20, 16, 40}, {-60, 14, 45}, {-90, 10, 60}};
}

TEST(TrackRoadVolumes, FallOffBoxesCatchBesideAndBelowButNeverReachTheRoad) {
    TrackRoadShape shape;
    shape.banking = 10;
    const TrackRoad road(Points(Overpass()), shape);
    TrackFallOffShape fall;
    const auto boxes = TrackVolumes::FallOff(road, fall);
    const TrackBox below = TrackVolumes::CatchBelow(road, fall);
    auto inAny = [&](const Vec3& q) {
        for (const TrackBox& b : boxes)
            if (b.Contains(q)) return true;
        return false;
    };
    for (const Vec3& q : TrackVolumes::DrivingPoints(road)) {
        ASSERT_FALSE(inAny(q)) << "a fall-off box reaches the road at " << q.x << ", " << q.y << ", " << q.z;
        ASSERT_FALSE(below.Contains(q));
        ASSERT_GT(q.y, below.centre.y + below.size.y / 2 + 50);
    }
    // Off the edge, a little below: caught at once, except where the bridge passes over the lower road (its
    // boxes go down under that road).
    int bridgeMissed = 0;
    for (const TrackSection& s : road.sections()) {
        const bool bridge = s.segment > 7.5f && s.segment < 9.5f;
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 across = glm::normalize(Vec3(s.right.x, 0, s.right.z));
            const Vec3 falling = s.centre + across * (side * (s.halfWidth + 8)) - Vec3(0, shape.thickness + 8, 0);
            if (bridge) bridgeMissed += inAny(falling) ? 0 : 1;
            else EXPECT_TRUE(inAny(falling)) << "not caught off the road at " << s.segment << " side " << side;
        }
    }
    EXPECT_GT(bridgeMissed, 0) << "the bridge's boxes should have been cut down over the lower road";
}

// A level as the game scene holds one: the builder, its container and the waypoints, under a level object.
Json LevelScene(const std::vector<Vec3>& at, bool active, const Json& builder = Json::object()) {
    Json points = Json::array(), paths = Json::array();
    for (size_t i = 0; i < at.size(); ++i) {
        const std::string name = "WP" + std::to_string(i + 1);
        points.push_back({{"name", name},
                          {"position", {at[i].x, at[i].y, at[i].z}},
                          {"components", Json::array({{{"type", "Vexa_TrackPoint"}}})}});
        paths.push_back("Level/Track/Waypoints/" + name);
    }
    Json b = builder;
    b["type"] = "TrackBuilder";
    Json container = {{"type", "WaypointContainer"}, {"roadWidth", 20}, {"waypoints", paths}};
    Json track = {
        {"name", "Track"},
        {"components", Json::array({b})},
        {"children",
         Json::array({{{"name", "Waypoints"}, {"components", Json::array({container})}, {"children", points}}})}};
    return {{"name", "TrackLevel"},
            {"objects", Json::array({{{"name", "Level"}, {"active", active}, {"children", Json::array({track})}}})}};
}

TEST(TrackBuilderLevel, LevelFileBuildsTheTrackWhenTheLevelIsActivated) {
    Engine engine;
    PhysicsWorld::Ensure(engine);
    engine.LoadSceneFromJson(LevelScene(Bends(), false, {{"banking", 12}}), "scenes/TrackLevel.json");
    GameObject* track = GameObject::FindInRoots(engine.activeScene().roots, "Level/Track");
    ASSERT_NE(track, nullptr);
    auto* builder = track->GetComponent<TrackBuilder>();
    EXPECT_EQ(builder->road(), nullptr) << "an inactive level builds nothing";
    GameObject::FindInRoots(engine.activeScene().roots, "Level")->SetActive(true);
    ASSERT_NE(builder->road(), nullptr);
    EXPECT_EQ(builder->road()->width(), 20) << "the container's road width";

    GameObject* road = track->transform()->Find("Built Track/Road")->gameObject();
    EXPECT_EQ(road->layer, 9);
    EXPECT_EQ(road->GetComponent<MeshCollider>()->triangleCount(), int(builder->road()->indices().size() / 3));
    EXPECT_NE(road->GetComponent<MeshRenderer>()->mesh, nullptr);
    ASSERT_NE(NavMeshSurface::Active(), nullptr);
    EXPECT_GT(NavMeshSurface::Active()->polygonCount(), 0);
    EXPECT_EQ(int(GameObject::FindGameObjectsWithTag("Road").size()), builder->roadTriggerCount);
    EXPECT_EQ(int(GameObject::FindGameObjectsWithTag("Out").size()), builder->fallOffCount);
    EXPECT_GT(builder->roadTriggerCount, 20);
    EXPECT_GT(builder->fallOffCount, 5);

    engine.RunFrames(1, kFrame);
    RaycastHit hit;
    const Vec3 wp4 = Bends()[4];
    ASSERT_TRUE(Physics::Raycast(wp4 + Vec3(0, 10, 0), Vec3(0, -1, 0), hit, 30));
    EXPECT_NEAR(hit.point.y, wp4.y, 0.3f);
    EXPECT_EQ(hit.collider->gameObject(), road);
    std::printf("built in %.2f ms: %d road triggers, %d fall-off boxes\n", builder->buildMilliseconds,
                builder->roadTriggerCount, builder->fallOffCount);
}

TEST(TrackBuilderLevel, TooFewWaypointsBuildNothingAndARebuildReplacesTheOldTrack) {
    Engine engine;
    PhysicsWorld::Ensure(engine);
    engine.LoadSceneFromJson(LevelScene({{0, 0, 0}}, true), "scenes/TrackLevel.json");
    auto* builder = FindObjectOfType<TrackBuilder>();
    EXPECT_EQ(builder->road(), nullptr);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Road").empty());

    engine.LoadSceneFromJson(LevelScene(Bends(), true), "scenes/TrackLevel.json");
    builder = FindObjectOfType<TrackBuilder>();
    const int triggers = builder->roadTriggerCount;
    EXPECT_TRUE(builder->Build());
    engine.RunFrames(1, kFrame);
    EXPECT_EQ(int(GameObject::FindGameObjectsWithTag("Road").size()), triggers) << "the first build's are gone";
}

TEST(TrackBuilderLevel, FallOffVolumesCarryTheNamedComponentsAndAnUnknownNameIsRefusedAtLoad) {
    Engine engine;
    PhysicsWorld::Ensure(engine);
    engine.LoadSceneFromJson(LevelScene(Bends(), true, {{"fallOffComponents", {"TagWatcher"}}}),
                             "scenes/TrackLevel.json");
    const auto out = GameObject::FindGameObjectsWithTag("Out");
    ASSERT_FALSE(out.empty());
    for (GameObject* o : out)
        EXPECT_NE(o->GetComponent<test::TagWatcher>(), nullptr) << o->Path();
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Road"))
        EXPECT_EQ(o->GetComponent<test::TagWatcher>(), nullptr) << o->Path();

    Engine other;
    try {
        other.LoadSceneFromJson(LevelScene(Bends(), true, {{"fallOffComponents", {"NoSuchThing"}}}),
                                "scenes/TrackLevel.json");
        FAIL() << "an unknown component name was accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.field, "fallOffComponents");
        EXPECT_NE(std::string(e.what()).find("NoSuchThing"), std::string::npos) << e.what();
    }
}

class BuiltTrackDriving : public ::testing::Test {
protected:
    BuiltTrackDriving() {
        PhysicsWorld::Ensure(engine);
        engine.LoadSceneFromJson(LevelScene(Overpass(), true, {{"banking", 10}}), "scenes/TrackLevel.json");
        carTemplate = Template::FromJson(ScenarioTrack::DefaultCarDocument(), "templates/cars/ScenarioCar.json");
    }
    GameObject* Car(const Vec3& at, bool ai) {
        const Vec3 d = Overpass()[1] - Overpass()[0];
        GameObject* car = engine.Instantiate(*carTemplate, at + Vec3(0, 0.9f, 0),
                                             EulerToQuat({0, glm::degrees(std::atan2(d.x, d.z)), 0}));
        car->tag = ai ? "AI" : "Player";
        if (ai) car->AddComponent<Vexa_AIController>();
        watcher = car->AddComponent<test::TagWatcher>();
        return car;
    }
    Engine engine;
    TemplateRef carTemplate;
    test::TagWatcher* watcher = nullptr;
};

TEST_F(BuiltTrackDriving, AiCarDrivesOverTheBridgeToTheEndInsideTheRoadTriggers) {
    GameObject* car = Car({0, 0, -10}, true);
    auto* ai = car->GetComponent<Vexa_AIController>();
    auto* c = car->GetComponent<Vexa_CarController>();
    float bump = 0;
    for (int i = 0; i < 60 * 50 && !ai->reachedLastWaypoint(); ++i) {
        engine.RunFrames(1, kFrame);
        if (c->GroundedWheelCount() == 4)
            bump = std::max(bump, std::abs(glm::dot(c->rigid->angularVelocity(), car->transform()->right())));
    }
    EXPECT_TRUE(ai->reachedLastWaypoint()) << "stopped at waypoint " << ai->currentWaypointIndex + 1;
    EXPECT_EQ(watcher->outEntered, 0) << "fell off";
    EXPECT_GT(watcher->roadStays, 1000);
    EXPECT_LT(bump, 1.0f) << "the car pitched hard on the road: an edge between triangles?";
}

TEST_F(BuiltTrackDriving, CarOverTheEdgeFallsIntoAnOutVolume) {
    const TrackRoad* road = FindObjectOfType<TrackBuilder>()->road();
    const TrackSection& s = At(*road, 4.5f);
    Car(s.rightEdge() + s.right * 3.0f, false);
    engine.RunSeconds(2.5, kFrame);
    EXPECT_GE(watcher->outEntered, 1);  // the boxes overlap: it may enter two at once
}

}  // namespace
}  // namespace sky
