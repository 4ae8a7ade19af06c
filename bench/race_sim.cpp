// race_sim [--package] [--level L] [--cars N] [--seed S] [--seconds MAX] [--help]: a race run headless as fast
// as the CPU allows.
//   default     the shipped game scene's level L (1, the first, by default) with every game component and the
//               modules the headless program installs: the countdown, the player's car on the autopilot against the
//               level's AI field (eight cars), checkpoints, standings, the finish; the race ends in the level's win or
//               fail
//   --package   the vehicle package alone: N cars of its AI driver on the scenario track, until all finish
// One line per car, then the step cost, then
//   finished=F/N sim_seconds=X wall_seconds=Y speed=Zx                       the race loop alone
//   process wall_seconds=W cpu_seconds=C speed=Vx peak_rss_mb=M               the whole run, set-up included
// Headless: nothing is drawn (no multisampling, anisotropic filtering or shadow map to speak of).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <sys/resource.h>

#include "bench/ScratchData.h"
#include "game/GameManager.h"
#include "levels/LevelManager.h"
#include "persistence/PlayerGameProfile.h"
#include "persistence/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "platform/vehicle/Vexa_Autopilot.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/AIDriver.h"
#include "race/RaceManager.h"
#include "race/VehicleController.h"
#include "tests/support/ScenarioTrack.h"

namespace {

struct Args {
    bool package = false;
    int level = 1;  // the level the game's profile stands on, in the authored cycles
    int cars = 8;
    uint64_t seed = 1;
    double maxSeconds = 180;
};

constexpr const char* kUsage =
    "usage: race_sim [--package] [--level L] [--cars N] [--seed S] [--seconds MAX] [--help]\n"
    "  (default)     a shipped level of the game scene, every game component, its field of 8 cars,\n"
    "                the player's car on the autopilot, from Play to the level's win or fail\n"
    "  --level L     the level played, 1 to 999 (default 1): the profile stands on it in the authored cycles\n"
    "  --package     the vehicle package alone: N AI cars on the fixture track until all finish\n"
    "  --cars N      cars of the --package race (default 8)\n"
    "  --seed S      the random generator's seed (default 1)\n"
    "  --seconds MAX longest race, simulated seconds (default 180)\n";

// Whole numbers and numbers only, every value checked: a typo must not run another benchmark than asked.
bool Whole(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end != s && *end == '\0' && out >= lo && out <= hi;
}

Args Parse(int argc, char** argv) {
    Args a;
    auto fail = [](const std::string& why) {
        std::fprintf(stderr, "race_sim: %s\n%s", why.c_str(), kUsage);
        std::exit(2);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (o == "--help" || o == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (o == "--package") {
            a.package = true;
        } else if (o == "--level") {
            if (!v || !Whole(v, 1, 999, n)) fail("--level needs a whole number from 1 to 999");
            a.level = int(n);
            ++i;
        } else if (o == "--cars") {
            if (!v || !Whole(v, 1, 64, n)) fail("--cars needs a whole number from 1 to 64");
            a.cars = int(n);
            ++i;
        } else if (o == "--seed") {
            char* end = nullptr;
            if (!v || (a.seed = std::strtoull(v, &end, 10), *end != '\0' || end == v))
                fail("--seed needs a whole number");
            ++i;
        } else if (o == "--seconds") {
            char* end = nullptr;
            if (!v || (a.maxSeconds = std::strtod(v, &end), *end != '\0' || end == v || !(a.maxSeconds > 0)))
                fail("--seconds needs a number of seconds above 0");
            ++i;
        } else {
            fail("unknown option '" + o + "'");
        }
    }
    return a;
}

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60;  // the headless game's frame; physics steps every 0.02 s inside it

// Wall and CPU time of a stretch of simulation (CPU time is less disturbed by a busy machine).
struct Timer {
    Clock::time_point wall0 = Clock::now();
    std::clock_t cpu0 = std::clock();
    double wall() const { return std::chrono::duration<double>(Clock::now() - wall0).count(); }
    double cpu() const { return double(std::clock() - cpu0) / CLOCKS_PER_SEC; }
};

void PrintFigures(const Timer& timer, int64_t steps, int cars, int finished, double simulated) {
    const double wall = timer.wall(), cpu = timer.cpu();
    std::printf("physics_steps=%lld step_cost_us=%.1f (cpu %.1f) per 0.02 s step with %d cars, cpu_speed=%.0fx\n",
                (long long)steps, steps > 0 ? wall / double(steps) * 1e6 : 0.0,
                steps > 0 ? cpu / double(steps) * 1e6 : 0.0, cars, simulated / std::max(cpu, 1e-9));
    std::printf("finished=%d/%d sim_seconds=%.2f wall_seconds=%.3f speed=%.0fx\n", finished, cars, simulated, wall,
                simulated / std::max(wall, 1e-9));
}

// ---- the vehicle package alone --------------------------------------------------------------------------------

int PackageRace(const Args& args, double& simulated) {
    sky::Engine engine;
    sky::ScenarioTrack track(engine);
    auto cars = track.SpawnGrid(args.cars, true, std::min(3.1f, (track.options.roadWidth - 6) / float(args.cars)));
    std::vector<double> finishTime(cars.size(), -1);
    std::vector<sky::Vexa_AIController*> drivers;
    for (auto* c : cars)
        drivers.push_back(c->GetComponent<sky::Vexa_AIController>());
    int64_t frames = 0;
    std::vector<float> widest(cars.size(), 0);
    const Timer timer;
    int finished = 0;
    while (simulated < args.maxSeconds && finished < int(cars.size())) {
        engine.Frame(kFrame);
        simulated += kFrame;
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
    const int64_t steps = sky::PhysicsWorld::Current()->stepCount();
    for (size_t i = 0; i < cars.size(); ++i) {
        const sky::Vec3 p = cars[i]->transform()->position();
        std::printf("car=%s finished=%d time=%.2f waypoint=%d/%d widest_line=%.1f pos=(%.1f,%.1f,%.1f)\n",
                    cars[i]->name.c_str(), finishTime[i] >= 0 ? 1 : 0, finishTime[i],
                    drivers[i]->currentWaypointIndex + 1, track.container->count(), widest[i], p.x, p.y, p.z);
    }
    PrintFigures(timer, steps, int(cars.size()), finished, simulated);
    return finished == int(cars.size()) ? 0 : 1;
}

// ---- the game ---------------------------------------------------------------------------------------------------

using sky::bench::ScratchData;

// The stored profile of a player who has reached `level` through the authored cycles of five levels.
void StandOnLevel(int level) {
    constexpr int kCycleLength = 5;
    PlayerGameProfile p;
    p.currentLevel = level;
    p.currentLevelsCycleData.cycleIndex = (level - 1) / kCycleLength;
    for (int i = 1; i <= kCycleLength; ++i)
        p.currentLevelsCycleData.levelNumbers.push_back(p.currentLevelsCycleData.cycleIndex * kCycleLength + i);
    ProfileManager::Save(p);
}

int GameRace(const Args& args, double& simulated) {
    ScratchData data("sky-derby-race-");
    if (args.level != 1) StandOnLevel(args.level);
    sky::Project::Load();
    sky::Engine engine;
    engine.SetBuildScenes(sky::Project::scenes());
    sky::ModuleOptions options;
    options.headless = true;
    sky::ModuleRegistry::InstallModules(engine, options);
    engine.LoadSceneNow(1);
    engine.RunFrames(2, kFrame);  // start-up: the level prepared, the main menu up
    sky::Vexa_InputManager::Ensure(engine).SetPlayerDriver(std::make_shared<sky::Vexa_Autopilot>());
    Olvex::GameManager* game = Olvex::GameManager::Instance();

    const int level = game->lm->currentLevel;  // a win moves the counter on
    const Timer timer;
    const int64_t steps0 = sky::PhysicsWorld::Current()->stepCount();
    game->StartGameAtCurrentLevel();
    double go = -1;
    while (simulated < args.maxSeconds) {
        engine.Frame(kFrame);
        simulated += kFrame;
        if (go < 0 && game->inGame) go = simulated;
        if (go >= 0 && !game->inGame) break;  // won or failed
    }
    const int64_t steps = sky::PhysicsWorld::Current()->stepCount() - steps0;

    std::vector<VehicleController*> cars = sky::FindObjectsOfType<VehicleController>();
    int finished = 0;
    for (VehicleController* c : cars) {
        const auto* ai = c->GetComponent<AIDriver>();
        const bool done = ai ? ai->raceFinished : game->levelFinished;
        finished += done ? 1 : 0;
        const sky::Vec3 p = c->transform()->position();
        std::printf("car=%s %s finished=%d progress=%d pos=(%.1f,%.1f,%.1f)\n", c->gameObject()->name.c_str(),
                    ai ? "ai" : "player", done ? 1 : 0, c->raceProgress, p.x, p.y, p.z);
    }
    const RaceManager* race = RaceManager::Instance();
    std::printf(
        "race: level %d, %s after %.2f s from GO, player %d of %d, level score %d\n", level,
        game->inGame ? "still running" : (game->enemiesFinished > game->enemiesFinishAllowed ? "failed" : "won"),
        go >= 0 ? simulated - go : 0.0, race ? race->playerPos : 0, int(cars.size()), game->levelScore);
    PrintFigures(timer, steps, int(cars.size()), finished, simulated);
    return game->inGame || go < 0 ? 1 : 0;
}

// The whole run, from main's start (loading the project, the scene and the modules included) to the end.
void PrintProcess(const Timer& process, double simulated) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double wall = process.wall(), cpu = double(std::clock()) / CLOCKS_PER_SEC;
    std::printf("process wall_seconds=%.3f cpu_seconds=%.3f speed=%.0fx peak_rss_mb=%.1f\n", wall, cpu,
                simulated / std::max(wall, 1e-9), double(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int argc, char** argv) {
    const Timer process;
    const Args args = Parse(argc, argv);
    sky::Random::InitState(args.seed);
    double simulated = 0;
    const int code = args.package ? PackageRace(args, simulated) : GameRace(args, simulated);
    PrintProcess(process, simulated);
    return code;
}
