// The frame rate players get in a race: the shipped game (every module, the project's scene list) from its
// first scene into the Game scene, Play tapped with the player's car on the autopilot, and the race's frames
// with its eight cars under way drawn offscreen and presented as the window presents them, at the portrait
// phone screen and at 720p. Offscreen frames have no frame cap. Each line's label gives the settings it ran with.
// Quality defaults to the windowed game's on this machine (no multisampling, no anisotropic filtering on a software
// rasterizer); SKY_BENCH_MSAA, SKY_BENCH_ANISO, SKY_BENCH_SHADOWS and SKY_BENCH_SHADOW_MAP override it as in
// render_bench. SKY_BENCH_SCREENSHOT=DIR writes the frame each size starts measuring from there, to compare builds.
// With SDL_VIDEODRIVER=x11 under an X server (xvfb-run) the frames go to a real window and its swap thread.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/GameManager.h"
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
#include "platform/vehicle/Vexa_Autopilot.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_InputManager.h"

namespace sky {
namespace {

double CpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The rasterizer's thread count (llvmpipe's own variable, or its default of one per core), the cores and the
// machine's load over the last minute: the frame rate of a software rasterizer is nothing without them.
std::string MachineLine() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    double load[1] = {0};
    const std::string loadText = getloadavg(load, 1) == 1 ? std::to_string(int(std::lround(load[0]))) : "?";
    return std::string("LP_NUM_THREADS=") + (threads ? threads : "default") +
           " cores=" + std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)) + " load=" + loadText;
}

// The driver's own count of a frame's work: vertices shaded and triangles past clipping (llvmpipe shades and
// bins them on the thread that runs the GL calls), pixels shaded (its rasterizer threads' work). The same race
// frames give the same counts on a loaded machine, where times are not steady. Off where the driver lacks the
// queries. Every frame has a set of queries of its own, read after the last frame: a result read while frames
// are still being drawn would wait for the rasterizer, and with Mesa's GL thread on, any call that returns a
// value first waits for that thread to run every call queued before it.
class PipelineCounts {
public:
    explicit PipelineCounts(int frames)
        : ok_(epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) {
        if (ok_) {
            queries_.resize(size_t(frames) * 3);
            glGenQueries(GLsizei(queries_.size()), queries_.data());
        }
    }
    ~PipelineCounts() {
        if (ok_) glDeleteQueries(GLsizei(queries_.size()), queries_.data());
    }
    PipelineCounts(const PipelineCounts&) = delete;
    PipelineCounts& operator=(const PipelineCounts&) = delete;
    void Begin() {
        if (!ok_ || used_ * 3 >= queries_.size()) return;
        for (size_t i = 0; i < 3; ++i)
            glBeginQuery(kTargets[i], queries_[used_ * 3 + i]);
        open_ = true;
    }
    void End() {
        if (!open_) return;
        for (GLenum target : kTargets)
            glEndQuery(target);
        open_ = false;
        ++used_;
    }
    // Adds up the counts of every frame measured (after the last frame).
    void CollectAll() {
        for (size_t q = 0; q < used_ * 3; ++q) {
            GLuint64 n = 0;
            glGetQueryObjectui64v(queries_[q], GL_QUERY_RESULT, &n);
            totals[q % 3] += double(n);
        }
        used_ = 0;
    }
    bool ok() const { return ok_; }
    double totals[3] = {0, 0, 0};  // vertices shaded, triangles past clipping, pixels shaded

private:
    static constexpr GLenum kTargets[3] = {GL_VERTEX_SHADER_INVOCATIONS, GL_CLIPPING_OUTPUT_PRIMITIVES,
                                           GL_FRAGMENT_SHADER_INVOCATIONS};
    bool ok_;
    std::vector<GLuint> queries_;  // three a frame, in the order of kTargets
    size_t used_ = 0;              // frames whose queries have ended
    bool open_ = false;
};

// The CPU time (ns) the process's threads have run, split into the calling thread, Mesa's GL thread (its
// threads are named "<program>:gl<N>" when mesa_glthread is on) and the rest (the rasterizer's threads, the
// window's swap thread). From the scheduler's own count in /proc, which a loaded machine does not skew.
struct ThreadCpu {
    double self = 0, glThread = 0, others = 0;

    static ThreadCpu Now() {
        ThreadCpu t;
        const std::string selfTid = std::to_string(::gettid());
        std::error_code ec;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
            std::ifstream stat(task.path() / "schedstat"), comm(task.path() / "comm");
            double ns = 0;
            std::string name;
            if (!(stat >> ns)) continue;
            std::getline(comm, name);
            const size_t gl = name.rfind(":gl");
            const bool glThread = gl != std::string::npos && gl + 3 < name.size() &&
                                  name.find_first_not_of("0123456789", gl + 3) == std::string::npos;
            (task.path().filename() == selfTid ? t.self : glThread ? t.glThread : t.others) += ns;
        }
        return t;
    }
};

int RenderQuality(const AppOptions& options, const char* name) {
    for (size_t i = 0; i + 1 < options.extra.size(); ++i)
        if (options.extra[i] == name) return std::atoi(options.extra[i + 1].c_str());
    return 0;
}

// Play, with the player's car on the autopilot, through the countdown into the race, and a second of racing
// so every car is under way: the frames measured are those of a race in progress.
bool StartRace(Engine& engine) {
    Olvex::GameManager* game = Olvex::GameManager::Instance();
    if (!game) return false;
    Vexa_InputManager::Ensure(engine).SetPlayerDriver(std::make_shared<Vexa_Autopilot>());
    game->StartGameAtCurrentLevel();
    for (int i = 0; i < 600 && !game->inGame; ++i)
        engine.Frame(1.0 / 60);
    for (int i = 0; i < 60; ++i)
        engine.Frame(1.0 / 60);
    return game->inGame;
}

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
    options.extra = {"--msaa",    std::getenv("SKY_BENCH_MSAA") ? std::getenv("SKY_BENCH_MSAA") : "1",
                     "--aniso",   std::getenv("SKY_BENCH_ANISO") ? std::getenv("SKY_BENCH_ANISO") : "1",
                     "--max-fps", "0"};
    // Under an X server (xvfb-run, SDL_VIDEODRIVER=x11) the frames go to a real window, shown as the game's
    // window shows them; elsewhere to SDL's offscreen driver, presented the same way up to the swap.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool window = driver && std::string(driver) == "x11";
    SdlFrontEnd::UseGlThreadOnSoftware();  // as the game's window has it (mesa_glthread=false: without)
    {
        Engine engine;
        engine.SetBuildScenes(Project::scenes());
        ModuleRegistry::InstallModules(engine, options.ForModules());
        std::string error;
        auto fe = SdlFrontEnd::Create(engine, options, !window, error);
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
        if (!StartRace(engine)) {
            state.SkipWithError("the race did not start");
            return;
        }
        // The same frame of the same race on every run (seed 1, fixed steps): a picture to hold beside another
        // build's to see what a change did to the look.
        if (const char* dir = std::getenv("SKY_BENCH_SCREENSHOT")) {
            std::string shotError;
            const std::string path = std::string(dir) + "/race-" + std::to_string(w) + "x" + std::to_string(h) + ".png";
            if (!fe->Screenshot(path, shotError))
                fprintf(stderr, "screenshot %s: %s\n", path.c_str(), shotError.c_str());
        }
        double mainCpu = 0;
        double draws = 0, triangles = 0, visible = 0, submitMs = 0;
        const RenderModule::Stats& s = RenderModule::Of(engine).stats();
        PipelineCounts counts(int(state.max_iterations));
        const double process0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const ThreadCpu threads0 = ThreadCpu::Now();
        // Each frame is presented as the window presents it (with one frame in flight: the game thread builds
        // a frame while the rasterizer draws the one before), and the last one is waited for: the frames
        // counted are drawn ones. The queries leave out the present's copy of the frame.
        fe->SetPresentsOffscreen(!window);
        int64_t frame = 0;
        for (auto _ : state) {
            counts.Begin();
            const double cpu0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
            if (window) fe->PumpEvents();  // as the game's loop does; there are none to speak of
            engine.Frame(1.0 / 60);
            counts.End();
            fe->Present();
            mainCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0;
            if (++frame == int64_t(state.max_iterations)) fe->FinishPresenting();
            draws += s.drawCalls;
            triangles += s.triangles;
            visible += s.visibleItems;
            submitMs += s.drawMs;
        }
        const double processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process0;
        const ThreadCpu threads1 = ThreadCpu::Now();
        counts.CollectAll();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        // Logic, physics, draw submission and the present on the game's thread (the driver's own threads
        // excluded).
        const double frames = double(std::max<int64_t>(state.iterations(), 1));
        state.counters["mainCpuMs"] = mainCpu * 1000 / frames;
        // Mesa's GL thread (mesa_glthread): the driver's work on the draws the game thread queued, which without
        // it is part of mainCpuMs. 0 when it is off.
        state.counters["glThreadCpuMs"] = (threads1.glThread - threads0.glThread) * 1e-6 / frames;
        // The rasterizer's threads (and in a window the swap thread), summed: the work behind the frame rate,
        // which a loaded machine does not change the way it changes the frames per second.
        state.counters["rasterCpuMs"] = (threads1.others - threads0.others) * 1e-6 / frames;
        state.counters["processCpuMs"] = processCpu * 1000 / frames;
        state.counters["racing"] = Olvex::GameManager::Instance() && Olvex::GameManager::Instance()->inGame;
        state.counters["cars"] = double(engine.FindObjectsOfType<Vexa_CarController>().size());
        // What the frames drew, on average over the race's frames (what is in view changes along the track).
        state.counters["draws"] = draws / frames;
        state.counters["visible"] = visible / frames;
        state.counters["tris"] = triangles / frames;
        state.counters["submitMs"] = submitMs / frames;
        if (counts.ok()) {
            state.counters["vertsShadedK"] = counts.totals[0] * 1e-3 / frames;
            state.counters["trisClippedK"] = counts.totals[1] * 1e-3 / frames;
            state.counters["pixelsShadedM"] = counts.totals[2] * 1e-6 / frames;
        }
        state.SetLabel("msaa=" + std::to_string(RenderQuality(options, "--msaa")) +
                       " aniso=" + std::to_string(RenderQuality(options, "--aniso")) +
                       " shadow_map=" + std::to_string(RenderSettings::Current().shadowResolution) +
                       " shadows=" + std::to_string(sun ? int(sun->shadows) : -1) +
                       (window ? " x11 window, " : " offscreen, ") + fe->rendererName() + " " + MachineLine());
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
// The same 240 frames (4 s of the race) on every run and build: what is in view changes along the track, so a
// count set by the time taken would compare other stretches of the race.
BENCHMARK(BM_GameFrame)
    ->Args({540, 960})
    ->Args({1280, 720})
    ->Iterations(240)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
