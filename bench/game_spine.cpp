// Figures of the game spine, on the shipped scenes with the modules the headless program installs:
//   ProfileSave        one atomic, flushed save of the profile (target: 1 ms)
//   ProfileLoad        reading and parsing it back
//   LevelReload        NextLevel's reload: the game scene loaded again and started (target: 50 ms)
//   StartToMainMenu    a new engine from nothing to the game scene's main menu, headless frames
//                      (the preload scene's one-second wait is game time, run at the fixed frame time)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "bench/ScratchData.h"
#include "game/GameManager.h"
#include "persistence/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Project.h"
#include "platform/core/Settings.h"

namespace {

using sky::bench::ScratchData;

PlayerGameProfile SampleProfile() {
    PlayerGameProfile p;
    p.currentLevel = 42;
    p.coins = 12345;
    p.unlockedShopItemsType_1 = {0, 1, 2, 5, 7};
    p.currentLevelsCycleData.cycleName = "Random";
    p.currentLevelsCycleData.cycleIndex = 13;
    p.currentLevelsCycleData.levelNumbers = {4, 1, 6};
    return p;
}

void ProfileSave(benchmark::State& state) {
    ScratchData data;
    const PlayerGameProfile p = SampleProfile();
    for (auto _ : state)
        ProfileManager::Save(p);
}
BENCHMARK(ProfileSave)->Unit(benchmark::kMicrosecond);

void ProfileLoad(benchmark::State& state) {
    ScratchData data;
    ProfileManager::Save(SampleProfile());
    for (auto _ : state)
        benchmark::DoNotOptimize(ProfileManager::Load(999));
}
BENCHMARK(ProfileLoad)->Unit(benchmark::kMicrosecond);

std::unique_ptr<sky::Engine> NewGameEngine() {
    sky::Project::Load();
    auto engine = std::make_unique<sky::Engine>();
    engine->SetBuildScenes(sky::Project::scenes());
    sky::ModuleOptions options;
    options.headless = true;
    sky::ModuleRegistry::InstallModules(*engine, options);
    return engine;
}

void LevelReload(benchmark::State& state) {
    ScratchData data;
    auto engine = NewGameEngine();
    engine->LoadSceneNow(1);
    engine->RunFrames(2);
    for (auto _ : state) {
        Olvex::GameManager::Instance()->ReloadScene();
        engine->RunFrames(2);  // the load at the end of the first frame, start-up in the second
    }
}
BENCHMARK(LevelReload)->Unit(benchmark::kMillisecond);

void StartToMainMenu(benchmark::State& state) {
    ScratchData data;
    for (auto _ : state) {
        auto engine = NewGameEngine();
        engine->LoadSceneNow(0);
        while (!(Olvex::GameManager::Instance() && Olvex::GameManager::Instance()->started()))
            engine->Frame(1.0 / 60);
    }
}
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
