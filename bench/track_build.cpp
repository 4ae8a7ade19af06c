// What a level's track costs to build at level load, on a 25-waypoint course of about 800 m with hills, banked
// turns, a narrow part and walls:
//   TrackGeometry    the road's sections, surface and walls (TrackRoad)
//   TrackVolumes     its road triggers and fall-off boxes
//   TrackBuild       the builder's whole build: objects, meshes, colliders' triangles, navigation mesh
//   TrackBuildFrame  the same and the first physics step that makes the colliders (the mesh's tree and edge
//                    smoothing), as a level load pays for it
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/TrackBuilder.h"
#include "platform/vehicle/TrackRoad.h"
#include "platform/vehicle/TrackVolumes.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "platform/vehicle/WaypointContainer.h"

namespace {

// A winding course: waypoints about 32 m apart, rising and falling up to 12 m, narrowing in the middle.
std::vector<sky::TrackRoadPoint> Course() {
    std::vector<sky::TrackRoadPoint> p;
    float heading = 0;
    sky::Vec3 at(0);
    for (int i = 0; i < 25; ++i) {
        sky::TrackRoadPoint q;
        q.position = sky::Vec3(at.x, 12 * std::sin(float(i) * 0.45f), at.z);
        q.width = i >= 10 && i <= 13 ? 14 : 0;
        q.walls = i >= 16 && i <= 18 ? sky::kWallsBoth : -1;
        p.push_back(q);
        heading += 0.55f * std::sin(float(i) * 0.7f);
        at += sky::Vec3(std::sin(heading), 0, std::cos(heading)) * 32.0f;
    }
    return p;
}

sky::TrackRoadShape Shape() {
    sky::TrackRoadShape s;
    s.banking = 12;
    s.runOff = 60;
    return s;
}

void TrackGeometry(benchmark::State& state) {
    const auto points = Course();
    for (auto _ : state) {
        sky::TrackRoad road(points, Shape());
        benchmark::DoNotOptimize(road.MakeMesh());
        benchmark::DoNotOptimize(road.MakeSideMesh());
    }
}
BENCHMARK(TrackGeometry)->Unit(benchmark::kMicrosecond);

void TrackVolumes(benchmark::State& state) {
    const sky::TrackRoad road(Course(), Shape());
    for (auto _ : state) {
        benchmark::DoNotOptimize(sky::TrackVolumes::RoadTriggers(road));
        benchmark::DoNotOptimize(sky::TrackVolumes::FallOff(road, {}));
    }
}
BENCHMARK(TrackVolumes)->Unit(benchmark::kMicrosecond);

struct Level {
    Level() {
        sky::Log::SetEchoToStderr(false);
        sky::PhysicsWorld::Ensure(engine);
        GameObject* root = engine.CreateObject("Track");
        root->SetActive(false);
        GameObject* holder = engine.CreateObject("Waypoints", root->transform());
        auto* container = holder->AddComponent<sky::WaypointContainer>();
        int i = 0;
        for (const auto& q : Course()) {
            GameObject* w = engine.CreateObject("WP" + std::to_string(++i), holder->transform());
            w->transform()->SetPosition(q.position);
            auto* tp = w->AddComponent<sky::Vexa_TrackPoint>();
            tp->width = q.width;
            tp->walls = q.walls;
            container->waypoints.emplace_back(tp);
        }
        builder = root->AddComponent<sky::TrackBuilder>();
        builder->banking = 12;
        root->SetActive(true);  // the level loads: the builder builds once here
        engine.Frame(0.02);
    }
    using GameObject = sky::GameObject;
    sky::Engine engine;
    sky::TrackBuilder* builder = nullptr;
};

void TrackBuild(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.builder->Build();
        state.PauseTiming();
        level.engine.Frame(0.02);  // frees the previous build
        state.ResumeTiming();
    }
    state.counters["triggers"] = level.builder->roadTriggerCount;
    state.counters["fallOff"] = level.builder->fallOffCount;
}
BENCHMARK(TrackBuild)->Unit(benchmark::kMillisecond);

void TrackBuildFrame(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        level.builder->Build();
        level.engine.Frame(0.02);
    }
}
BENCHMARK(TrackBuildFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
