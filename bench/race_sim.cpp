// race_sim --cars N --seed S [--seconds MAX]: the scenario track's race of N AI cars, run headless as fast as
// the CPU allows. One line per car, then the step cost, then
//   finished=F/N sim_seconds=X wall_seconds=Y speed=Zx
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/WaypointContainer.h"
#include "tests/support/ScenarioTrack.h"

namespace {

struct Args {
    int cars = 8;
    uint64_t seed = 1;
    double maxSeconds = 180;
};

Args Parse(int argc, char** argv) {
    Args a;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--cars")) a.cars = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--seed")) a.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--seconds")) a.maxSeconds = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: race_sim [--cars N] [--seed S] [--seconds MAX]\n");
            std::exit(2);
        }
    }
    return a;
}

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
    const Args args = Parse(argc, argv);
    sky::Random::InitState(args.seed);
    sky::Engine engine;
    sky::ScenarioTrack track(engine);
    auto cars = track.SpawnGrid(args.cars, true, std::min(3.1f, (track.options.roadWidth - 6) / float(args.cars)));
    std::vector<double> finishTime(cars.size(), -1);
    std::vector<sky::Vexa_AIController*> drivers;
    for (auto* c : cars)
        drivers.push_back(c->GetComponent<sky::Vexa_AIController>());
    int64_t frames = 0;
    std::vector<float> widest(cars.size(), 0);

    const double frame = 1.0 / 60;  // the headless game's frame; physics steps every 0.02 s inside it
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    double simulated = 0;
    int finished = 0;
    while (simulated < args.maxSeconds && finished < int(cars.size())) {
        engine.Frame(frame);
        simulated += frame;
        const bool sample = ++frames % 30 == 0;  // the line check is the benchmark's own cost: twice a second
        for (size_t i = 0; i < cars.size(); ++i) {
            if (finishTime[i] >= 0) continue;
            if (sample) widest[i] = std::max(widest[i], track.DistanceFromRoad(cars[i]->transform()->position()));
            if (drivers[i]->reachedLastWaypoint()) {
                finishTime[i] = simulated;
                ++finished;
            }
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;  // less disturbed by a busy machine
    const int64_t steps = sky::PhysicsWorld::Current()->stepCount();

    for (size_t i = 0; i < cars.size(); ++i) {
        auto* ai = cars[i]->GetComponent<sky::Vexa_AIController>();
        const sky::Vec3 p = cars[i]->transform()->position();
        std::printf("car=%s finished=%d time=%.2f waypoint=%d/%d widest_line=%.1f pos=(%.1f,%.1f,%.1f)\n",
                    cars[i]->name.c_str(), finishTime[i] >= 0 ? 1 : 0, finishTime[i], ai->currentWaypointIndex + 1,
                    track.container->count(), widest[i], p.x, p.y, p.z);
    }
    std::printf("physics_steps=%lld step_cost_us=%.1f (cpu %.1f) per 0.02 s step with %d cars, cpu_speed=%.0fx\n",
                (long long)steps, steps > 0 ? wall / double(steps) * 1e6 : 0.0,
                steps > 0 ? cpu / double(steps) * 1e6 : 0.0, int(cars.size()), simulated / std::max(cpu, 1e-9));
    std::printf("finished=%d/%d sim_seconds=%.2f wall_seconds=%.3f speed=%.0fx\n", finished, int(cars.size()),
                simulated, wall, simulated / std::max(wall, 1e-9));
    return finished == int(cars.size()) ? 0 : 1;
}
