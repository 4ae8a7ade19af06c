#pragma once
// A test track built in a few lines: an S-curve of waypoints over the void, its road (mesh collider and
// navigation mesh), a fall-off trigger below, and cars made from a car template on a grid. Tests and the race
// benchmark share it.
//
//   Engine engine;
//   ScenarioTrack track(engine);
//   auto cars = track.SpawnGrid(7, true);   // AI cars side by side behind the first waypoint
//   engine.RunSeconds(60, 0.02);
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/core/Template.h"
#include "platform/vehicle/TrackRoad.h"

namespace sky {

class Engine;
class GameObject;
class WaypointContainer;
class Vexa_AIController;
class Vexa_TrackPoint;

struct ScenarioTrackOptions {
    int waypoints = 20;    // number of waypoints
    float spacing = 40;    // distance between waypoints along the track, metres
    float amplitude = 55;  // sideways swing of the S-curve, metres
    float period = 16;     // waypoints per full S
    float roadWidth = 25;  // metres
    // Puts the waypoint component on each waypoint object (default: the package's Vexa_TrackPoint); the
    // game's tests put their own waypoint class here.
    std::function<Vexa_TrackPoint*(GameObject& waypoint)> addWaypoint;
    // Puts the AI driver on an AI car (default: Vexa_AIController).
    std::function<Vexa_AIController*(GameObject& car)> addDriver;
};

class ScenarioTrack {
public:
    explicit ScenarioTrack(Engine& engine, ScenarioTrackOptions options = {});

    // The car template used by SpawnCar: a 1,200 kg car with four wheels, as a template document.
    static Json DefaultCarDocument();

    // A car at `position` facing `yawDegrees`; tagged "AI" with an AI driver, or "Player" without.
    GameObject* SpawnCar(const std::string& name, const Vec3& position, float yawDegrees, bool ai);
    // `count` cars side by side across the road behind the first waypoint, facing along the track.
    std::vector<GameObject*> SpawnGrid(int count, bool ai, float spacing = 3.1f);

    // The track's heading at the start, degrees.
    float StartYaw() const;
    // Position `back` metres before the first waypoint, `across` metres right of the centre line.
    Vec3 StartPoint(float back, float across) const;
    // List index of the waypoint with the sharpest turn.
    int SharpestCorner() const;
    float DistanceFromRoad(const Vec3& p) const { return road.DistanceFromCentre(p); }

    Engine& engine;
    ScenarioTrackOptions options;
    std::vector<Vec3> points;  // waypoint positions
    TrackRoad road;
    WaypointContainer* container = nullptr;
    std::vector<Vexa_TrackPoint*> waypoints;
    GameObject* roadObject = nullptr;  // mesh collider and navigation mesh, layer 9
    GameObject* fallOff = nullptr;     // trigger tagged "Out" under the whole track
    TemplateRef carTemplate;           // what SpawnCar instantiates; replace to test another car
};

}  // namespace sky
