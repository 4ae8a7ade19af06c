#pragma once
// The program's hooks for what only the program uses: the windowed build registers the front end that owns the
// window (and the offscreen one for headless pictures). Subsystems install their modules through the core's
// ModuleRegistry instead. The game's components never see these.
#include <functional>
#include <memory>
#include <string>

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

class AppHooks {
public:
    using FrontEndFactory = std::function<std::unique_ptr<FrontEnd>(Engine&, const AppOptions&, std::string& error)>;
    static bool SetWindowedFrontEnd(FrontEndFactory factory);
    static bool SetOffscreenFrontEnd(FrontEndFactory factory);  // for headless screenshots
    static const FrontEndFactory& WindowedFrontEnd();
    static const FrontEndFactory& OffscreenFrontEnd();
    // The front end the program is running with (null when headless without screenshots); the
    // automation driver's screenshot command asks it for pictures.
    static FrontEnd* ActiveFrontEnd();
    static void SetActiveFrontEnd(FrontEnd* frontEnd);
};

}  // namespace sky
