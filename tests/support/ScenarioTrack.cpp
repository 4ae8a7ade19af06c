#include "tests/support/ScenarioTrack.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "platform/vehicle/WaypointContainer.h"

namespace sky {

namespace {

constexpr int kCarLayer = 8;
constexpr int kRoadLayer = 9;

std::vector<Vec3> SCurve(const ScenarioTrackOptions& o) {
    std::vector<Vec3> p;
    for (int i = 0; i < o.waypoints; ++i) {
        const float a = 2 * 3.14159265f * float(i) / o.period;
        p.emplace_back(o.amplitude * std::sin(a), 0, float(i) * o.spacing);
    }
    return p;
}

}  // namespace

Json ScenarioTrack::DefaultCarDocument() {
    auto wheel = [](const char* name, float x, float z, bool front) {
        Json w = {{"type", "Vexa_Wheel"}, {"steer", front}, {"power", true}, {"handbrake", !front}};
        return Json{{"name", name}, {"position", {x, -0.15f, z}}, {"components", Json::array({w})}};
    };
    Json body = {{"type", "Rigidbody"}, {"mass", 1200}, {"centerOfMass", {0, -0.35f, 0}}, {"angularDrag", 0.1f}};
    Json box = {{"type", "BoxCollider"}, {"size", {1.9f, 0.9f, 4.3f}}, {"center", {0, 0.15f, 0}}};
    Json settings = {{"maxEngineForce", 9000},
                     {"maxSpeed", 150},
                     {"brakeForce", 15000},
                     {"maxSteerAngle", 32},
                     {"boostReserve", 100}};
    Json controller = {{"type", "Vexa_CarController"}, {"settings", settings}};
    return Json{
        {"name", "Car"},
        {"layer", kCarLayer},
        {"components", Json::array({body, box, controller})},
        {"children", Json::array({wheel("WheelFL", -0.85f, 1.35f, true), wheel("WheelFR", 0.85f, 1.35f, true),
                                  wheel("WheelRL", -0.85f, -1.35f, false), wheel("WheelRR", 0.85f, -1.35f, false)})}};
}

ScenarioTrack::ScenarioTrack(Engine& e, ScenarioTrackOptions o)
    : engine(e), options(o), points(SCurve(o)), road(points, o.roadWidth, 8, 150) {
    PhysicsWorld::Ensure(engine);
    carTemplate = Template::FromJson(DefaultCarDocument(), "templates/cars/ScenarioCar.json");

    GameObject* trackRoot = engine.CreateObject("Track");
    for (size_t i = 0; i < points.size(); ++i) {
        GameObject* w = engine.CreateObject("Waypoint" + std::to_string(i + 1), trackRoot->transform());
        w->transform()->SetPosition(points[i]);
        const Vec3 along = i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
        w->transform()->SetRotation(LookRotation(glm::normalize(along)));
        waypoints.push_back(o.addWaypoint ? o.addWaypoint(*w) : w->AddComponent<Vexa_TrackPoint>());
    }
    // The container numbers its waypoints at creation, so it is made once they exist.
    GameObject* holder = engine.CreateObject("Waypoints", trackRoot->transform());
    holder->SetActive(false);
    container = holder->AddComponent<WaypointContainer>();
    container->roadWidth = o.roadWidth;
    for (auto* w : waypoints)
        container->waypoints.emplace_back(w);
    holder->SetActive(true);

    roadObject = engine.CreateObject("Road", trackRoot->transform());
    roadObject->layer = kRoadLayer;
    roadObject->AddComponent<MeshCollider>()->SetTriangles(road.vertices(), road.indices());
    roadObject->AddComponent<NavMeshSurface>()->Build(road.vertices(), road.indices());

    // One wide trigger under everything: whatever leaves the road falls into it.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const Vec3& v : road.vertices()) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    fallOff = engine.CreateObject("FallOff", trackRoot->transform());
    fallOff->tag = "Out";
    fallOff->transform()->SetPosition(Vec3((lo.x + hi.x) / 2, lo.y - 20, (lo.z + hi.z) / 2));
    auto* box = fallOff->AddComponent<BoxCollider>();
    box->size = Vec3(hi.x - lo.x + 400, 10, hi.z - lo.z + 400);
    box->isTrigger = true;
}

float ScenarioTrack::StartYaw() const {
    const Vec3 d = points[1] - points[0];
    return glm::degrees(std::atan2(d.x, d.z));
}

Vec3 ScenarioTrack::StartPoint(float back, float across) const {
    Vec3 d = points[1] - points[0];
    d.y = 0;
    d = glm::normalize(d);
    const Vec3 right(d.z, 0, -d.x);
    return points[0] - d * back + right * across;
}

int ScenarioTrack::SharpestCorner() const {
    int best = 1;
    float worst = -1;
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        const Vec3 a = glm::normalize(points[i] - points[i - 1]);
        const Vec3 b = glm::normalize(points[i + 1] - points[i]);
        const float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
        if (turn > worst) {
            worst = turn;
            best = int(i);
        }
    }
    return best;
}

GameObject* ScenarioTrack::SpawnCar(const std::string& name, const Vec3& position, float yawDegrees, bool ai) {
    const Quat rot = EulerToQuat(Vec3(0, yawDegrees, 0));
    // Raised so the wheels settle onto the road.
    GameObject* car = engine.Instantiate(*carTemplate, position + Vec3(0, 0.9f, 0), rot);
    car->name = name;
    car->tag = ai ? "AI" : "Player";
    if (ai) {
        if (options.addDriver) options.addDriver(*car);
        else car->AddComponent<Vexa_AIController>();
    }
    return car;
}

std::vector<GameObject*> ScenarioTrack::SpawnGrid(int count, bool ai, float spacing) {
    std::vector<GameObject*> cars;
    const float first = -spacing * float(count - 1) / 2;
    for (int i = 0; i < count; ++i)
        cars.push_back(
            SpawnCar("Car" + std::to_string(i + 1), StartPoint(15, first + spacing * float(i)), StartYaw(), ai));
    return cars;
}

}  // namespace sky
