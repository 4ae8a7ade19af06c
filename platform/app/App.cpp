#include "platform/app/App.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/app/AppHooks.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Automation.h"
#include "platform/core/DataChecks.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Project.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;

// As near to the launch as the program can see (its static initialisation), for the start-up figures.
const Clock::time_point g_launch = Clock::now();

double SecondsSinceLaunch() { return std::chrono::duration<double>(Clock::now() - g_launch).count(); }

// A step of the start-up done, with the time since launch: where the time before the first frame goes.
void StartupStep(const char* what) {
    Log::Info(std::string("start-up: ") + what + " " + std::to_string(SecondsSinceLaunch()) + " s after launch");
}

// Start-up figures in wall time: the first frame shown, and the first frame of every build scene (the game
// scene's is the main menu, ready for a tap; the preload scene's wait lies between the two).
struct StartupLog {
    int lastScene = -1;  // build index of the scene whose first frame was logged last
    void FrameShown(Engine& engine) {
        const int scene = engine.activeScene().buildIndex;
        if (scene == lastScene) return;
        if (lastScene < 0) {
            // The wall clock too, so a script that launched the program can count from its own launch.
            const double unix =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
            char at[32];
            std::snprintf(at, sizeof at, "%.6f", unix);
            Log::Info("start-up: first frame " + std::to_string(SecondsSinceLaunch()) + " s after launch (unix time " +
                      at + ")");
        }
        lastScene = scene;
        const std::string path = scene >= 0 && size_t(scene) < engine.buildScenes().size()
                                     ? engine.buildScenes()[size_t(scene)]
                                     : std::string("?");
        Log::Info("start-up: scene " + std::to_string(scene) + " (" + path + ") first shown " +
                  std::to_string(SecondsSinceLaunch()) + " s after launch");
    }
};

// Peak resident memory of the process so far, MB.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Validation runs the game's start-up, which writes a profile, settings and a log: all of it goes to a fresh
// directory of its own, removed however validation ends, and the player's directory is never opened.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string name = (std::filesystem::temp_directory_path() / "sky-derby-validate-XXXXXX").string();
        if (::mkdtemp(name.data())) path_ = name;
    }
    ~ScratchDirectory() {
        Log::CloseFile();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;  // empty when it could not be made
};

bool PrepareDataDirectory(const AppOptions& o, const ScratchDirectory* scratch) {
    if (scratch && scratch->path().empty()) {
        std::cerr << "error: cannot make a scratch directory for validation\n";
        return false;
    }
    Paths::SetPersistentDataPath(scratch             ? scratch->path()
                                 : o.dataDir.empty() ? Paths::DefaultPersistentDataPath()
                                                     : o.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(Paths::PersistentDataPath(), ec);
    if (ec) {
        std::cerr << "error: cannot create the data directory " << Paths::PersistentDataPath() << ": " << ec.message()
                  << "\n";
        return false;
    }
    Log::OpenFile(Paths::PersistentDataPath() + "/sky-derby.log");
    Settings::Load();
    return true;
}

// Without --seed the steady clock's tick count is used, so runs differ. Run logs the chosen value,
// which can be passed back with --seed to repeat the seeding.
uint64_t ChooseSeed(const AppOptions& o) {
    if (o.seedGiven) return o.seed;
    return uint64_t(Clock::now().time_since_epoch().count());
}

// One build scene loads, wakes and runs its start-up frame (the game's own start-up checks run in those steps)
// with no error, logged or thrown, and keeps the rules the subsystems registered.
void ValidateScene(Engine& engine, int buildIndex, double frameTime, std::vector<std::string>& errors) {
    LogCapture log;
    try {
        engine.LoadSceneNow(buildIndex);
        engine.Frame(frameTime);
        DataChecks::CheckScene(engine, buildIndex);
    } catch (const std::exception& e) {
        errors.push_back(e.what());
        return;
    }
    const std::string& path = engine.buildScenes()[size_t(buildIndex)];
    bool clean = true;
    for (const LogCapture::Line& line : log.lines())
        if (line.level == LogLevel::Error) {
            errors.push_back(path + ": at start-up: " + line.text);
            clean = false;
        }
    if (clean) std::cout << "ok " << path << "\n";
}

// Validation: every scene of the build, then every file shipped under assets/, decoded as the game would.
// Every fault found is reported, not only the first.
int Validate(Engine& engine, double frameTime) {
    std::vector<std::string> errors;
    for (int i = 0; i < int(engine.buildScenes().size()); ++i)
        ValidateScene(engine, i, frameTime, errors);
    for (const std::string& file : DataChecks::AssetFiles()) {
        try {
            DataChecks::CheckFile(file);
        } catch (const std::exception& e) { errors.push_back(e.what()); }
    }
    for (const std::string& e : errors)
        std::cerr << "error: " << e << "\n";
    if (errors.empty()) std::cout << "ok assets\n";
    return errors.empty() ? 0 : 1;
}

// Members are destroyed in reverse order, so the automation goes before the file stream it reads
// from. Run declares this after the engine, so the front end also goes before the engine.
struct RunState {
    std::unique_ptr<FrontEnd> frontEnd;
    std::unique_ptr<std::ifstream> automationFile;
    std::unique_ptr<Automation> automation;
    bool screenshotTaken = false;
};

bool ScreenshotDue(const AppOptions& o, const Engine& engine) {
    if (o.screenshot.empty()) return false;
    const TimeState& t = const_cast<Engine&>(engine).time();
    // --screenshot-seconds wins over --screenshot-frames, and with neither the picture is due at
    // frame 60. The small tolerance is there because a time summed from steps such as 1/60 can
    // land just short of the requested second.
    if (o.screenshotSeconds) return t.unscaledTime + 1e-9 >= *o.screenshotSeconds;
    return t.frameCount >= o.screenshotFrames.value_or(60);
}

// Whichever limit is reached first ends the run. The test comes after the frame, so --frames 0
// still runs one.
bool LimitReached(const AppOptions& o, Engine& engine) {
    const TimeState& t = engine.time();
    if (o.frames && t.frameCount >= *o.frames) return true;
    if (o.seconds && t.unscaledTime + 1e-9 >= *o.seconds) return true;
    return engine.quitRequested();
}

// Level to level: every scene load the game asks for (a level's reload, the preload's hand-over) in wall
// time: the load itself, at the end of a frame, and the next frame, in which the new scene starts and is shown.
struct SceneLoadLog {
    int loadsSeen = 0;  // the engine's scene load count at the last frame's end
    bool firstFramePending = false;
    double loadSeconds = 0;  // the pending load's own time, seconds
    void FrameDone(Engine& engine, double frameSeconds) {
        if (firstFramePending) {
            firstFramePending = false;
            char line[160];
            std::snprintf(line, sizeof line, "scene load: scene %d in %.2f ms, its first frame %.2f ms: %.2f ms in all",
                          engine.activeScene().buildIndex, loadSeconds * 1000, frameSeconds * 1000,
                          (loadSeconds + frameSeconds) * 1000);
            Log::Info(line);
        }
        if (engine.sceneLoadCount() == loadsSeen) return;
        loadsSeen = engine.sceneLoadCount();
        firstFramePending = true;
        loadSeconds = engine.lastSceneLoadSeconds();
    }
};

int RunLoop(const AppOptions& o, Engine& engine, RunState& run) {
    const auto wallStart = Clock::now();
    StartupLog startup;
    SceneLoadLog loads{engine.sceneLoadCount()};
    for (;;) {
        if (run.frontEnd && !run.frontEnd->PumpEvents()) break;
        if (run.automation && !run.automation->BeforeFrame(engine)) break;
        const double dt = (o.headless || !run.frontEnd) ? o.frameTime : run.frontEnd->FrameDelta();
        const auto frameStart = Clock::now();
        engine.Frame(dt);
        if (run.frontEnd) run.frontEnd->Present();
        // The figure is the load and the frame after it (a capped frame's wait counts: benches run uncapped).
        loads.FrameDone(engine, std::chrono::duration<double>(Clock::now() - frameStart).count());
        startup.FrameShown(engine);
        if (!run.screenshotTaken && ScreenshotDue(o, engine)) {
            run.screenshotTaken = true;
            std::string error;
            if (!run.frontEnd || !run.frontEnd->Screenshot(o.screenshot, error)) {
                std::cerr << "error: screenshot failed: " << (run.frontEnd ? error : "no renderer") << "\n";
                return 1;
            }
            Log::Info("screenshot written to " + o.screenshot);
            if (!run.automation && !o.frames && !o.seconds) break;
        }
        if (LimitReached(o, engine)) break;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - wallStart).count();
    const TimeState& t = engine.time();
    Log::Info("frames=" + std::to_string(t.frameCount) + " sim_seconds=" + std::to_string(t.unscaledTime) +
              " wall_seconds=" + std::to_string(wall) + " peak_rss_mb=" + std::to_string(PeakMegabytes()));
    return 0;
}

int Run(const AppOptions& o) {
    if (!o.assetsDir.empty()) Paths::SetAssetsPath(std::filesystem::absolute(o.assetsDir).string());
    std::unique_ptr<ScratchDirectory> scratch;
    if (o.validate) scratch = std::make_unique<ScratchDirectory>();
    if (!PrepareDataDirectory(o, scratch.get())) return 1;
    const uint64_t seed = ChooseSeed(o);
    Random::InitState(seed);
    Log::Info("seed " + std::to_string(seed));

    Project::Load();
    Engine engine;
    engine.SetBuildScenes(Project::scenes());
    ModuleRegistry::InstallModules(engine, o.ForModules());
    StartupStep("modules installed");
    if (o.validate) return Validate(engine, o.frameTime);

    RunState run;
    const bool wantPictures = !o.headless || !o.screenshot.empty();
    if (wantPictures) {
        const auto& factory = o.headless ? AppHooks::OffscreenFrontEnd() : AppHooks::WindowedFrontEnd();
        if (!factory) {
            std::cerr << "error: this build has no " << (o.headless ? "offscreen renderer" : "window")
                      << "; run with --headless\n";
            return 1;
        }
        std::string error;
        run.frontEnd = factory(engine, o, error);
        if (!run.frontEnd) {
            std::cerr << "error: cannot open the " << (o.headless ? "offscreen renderer" : "window") << ": " << error
                      << "\n";
            return 1;
        }
        AppHooks::SetActiveFrontEnd(run.frontEnd.get());
        StartupStep("window and renderer open");
    }
    if (!o.automation.empty()) {
        std::istream* in = &std::cin;
        if (o.automation != "-") {
            run.automationFile = std::make_unique<std::ifstream>(o.automation);
            if (!*run.automationFile) {
                std::cerr << "error: cannot open the automation file " << o.automation << "\n";
                return 1;
            }
            in = run.automationFile.get();
        }
        run.automation = std::make_unique<Automation>(*in, std::cout);
    }
    engine.LoadSceneNow(0);
    StartupStep("first scene loaded");
    const int code = RunLoop(o, engine, run);
    AppHooks::SetActiveFrontEnd(nullptr);
    return code;
}

}  // namespace

int App::Main(int argc, char** argv) {
    std::string error;
    auto options = AppOptions::Parse(argc, argv, error);
    if (!options) {
        // Parse reports --help as a failure with this marker text. It gives code 0, while a bad
        // command line gives 2.
        if (error == "help") {
            std::cout << AppOptions::Usage();
            return 0;
        }
        std::cerr << "error: " << error << "\n" << AppOptions::Usage();
        return 2;
    }
    try {
        return Run(*options);
    } catch (const DataError& e) {
        std::cerr << "error: " << e.what() << "\n";
        Log::Error(e.what());
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        Log::Error(e.what());
        return 1;
    }
}

}  // namespace sky
