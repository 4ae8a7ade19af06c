// The frame rate players get: the shipped game (every module, the project's scene list) from its first scene
// into the Game scene, drawn offscreen and finished on the GPU each frame, at the portrait phone screen and at
// 720p. Quality defaults to the windowed game's on this machine (no multisampling, no anisotropic filtering
// on a software rasterizer); SKY_BENCH_MSAA, SKY_BENCH_ANISO, SKY_BENCH_SHADOWS and SKY_BENCH_SHADOW_MAP
// override it as in render_bench.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/app/AppOptions.h"
#include "platform/app/SdlFrontEnd.h"
#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/input/InputState.h"
#include "platform/render/Light.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"

namespace sky {
namespace {

void BM_GameFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    // The game writes a profile and settings: keep them out of the player's data.
    const auto data = std::filesystem::temp_directory_path() / ("sky-derby-bench-" + std::to_string(::getpid()));
    Paths::SetPersistentDataPath(data.string());
    std::filesystem::create_directories(data);
    Settings::Load();
    Random::InitState(1);
    Project::Load();

    AppOptions options;
    options.width = w;
    options.height = h;
    options.extra = {"--msaa", std::getenv("SKY_BENCH_MSAA") ? std::getenv("SKY_BENCH_MSAA") : "1", "--aniso",
                     std::getenv("SKY_BENCH_ANISO") ? std::getenv("SKY_BENCH_ANISO") : "1"};
    {
        Engine engine;
        engine.SetBuildScenes(Project::scenes());
        ModuleRegistry::InstallModules(engine, options.ForModules());
        std::string error;
        auto fe = SdlFrontEnd::Create(engine, options, true, error);
        if (!fe) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.LoadSceneNow(0);
        // The first scene hands over to the Game scene; let it, and let uploads and glyphs settle.
        for (int i = 0; i < 120; ++i)
            engine.Frame(1.0 / 60);
        if (const char* res = std::getenv("SKY_BENCH_SHADOW_MAP"))
            RenderSettings::Current().shadowResolution = std::atoi(res);
        Light* sun = RenderSettings::Current().ActiveSun(engine);
        if (const char* sh = std::getenv("SKY_BENCH_SHADOWS"); sh && sun) sun->shadows = Light::Shadows(std::atoi(sh));
        for (auto _ : state) {
            engine.Frame(1.0 / 60);
            glFinish();
        }
        const RenderModule::Stats& s = RenderModule::Of(engine).stats();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = s.drawCalls;
        state.counters["visible"] = s.visibleItems;
        state.counters["submitMs"] = s.drawMs;
        state.SetLabel(fe->rendererName());
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK(BM_GameFrame)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
