#pragma once
// How engine subsystems plug into the program without the app naming them: each registers, from a static
// initialiser in its own .cpp, an installer that adds its module to a new engine, and the windowed build
// registers the front end that owns the window. The game's components never see these.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class Engine;
struct AppOptions;

// The window, GL context and presentation of the windowed game (or an offscreen one).
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Handles window and input events; false when the player closed the window.
    virtual bool PumpEvents() = 0;
    // Shows the frame that the render module drew.
    virtual void Present() = 0;
    // Seconds since the previous call (the frame's real delta).
    virtual double FrameDelta() = 0;
    // Writes the last drawn frame as PNG; false with a reason on failure.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
};

struct ModuleInstaller {
    std::string name;
    int order = 0;  // installed in this order (input 0, physics 10, audio 20, tween 30, ui 40, render 50)
    std::function<void(Engine&, const AppOptions&)> install;
};

class AppHooks {
public:
    static bool AddModule(ModuleInstaller installer);
    static void InstallModules(Engine& engine, const AppOptions& options);

    using FrontEndFactory = std::function<std::unique_ptr<FrontEnd>(Engine&, const AppOptions&, std::string& error)>;
    static bool SetWindowedFrontEnd(FrontEndFactory factory);
    static bool SetOffscreenFrontEnd(FrontEndFactory factory);  // for headless screenshots
    static const FrontEndFactory& WindowedFrontEnd();
    static const FrontEndFactory& OffscreenFrontEnd();
    // The front end the program is running with (null when headless without screenshots); the
    // automation driver's screenshot command asks it for pictures.
    static FrontEnd* ActiveFrontEnd();
    static void SetActiveFrontEnd(FrontEnd* frontEnd);

private:
    static std::vector<ModuleInstaller>& Installers();
};

}  // namespace sky
