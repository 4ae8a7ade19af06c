#pragma once
// The window of the game on SDL2 with an OpenGL 3.3 core context (OpenGL ES 3.0 where desktop GL is not to
// be had): portrait 540x960 by default, resizable, high-DPI aware, vsync (or,
// where the display gives none, a frame cap: 60 per second unless --max-fps says otherwise). It feeds the input state
// from SDL's events (mouse as the finger, touches, keys, gamepads), hands the render module a GL backend, shows each
// frame with the developer tools over it, and writes screenshots of the last frame. It tells the engine when the app
// goes to the background and comes back.
//
// Offscreen mode runs the same code on SDL's offscreen video driver with a hidden window: no X server, no
// events to speak of, frames only go to screenshots. Headless screenshots use it detached: only the frame a
// screenshot asks for is drawn.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/app/AppHooks.h"
#include "platform/app/AppPauseTracker.h"
#include "platform/core/Math.h"

namespace sky {

class DevPanel;
class Engine;
class SwapThread;
struct AppOptions;

namespace gl {
class GlRenderBackend;
}  // namespace gl

class SdlFrontEnd final : public FrontEnd {
public:
    // Null with the reason in `error` when no window or GL context can be had. An attached front end gives
    // the render module its GL backend, so every frame is drawn; a detached one keeps its backend to itself
    // and only draws when asked (CaptureNow), leaving the module's backend alone.
    static std::unique_ptr<SdlFrontEnd> Create(Engine& engine, const AppOptions& options, bool offscreen,
                                               std::string& error, bool attach = true);
    ~SdlFrontEnd() override;
    // Has Mesa run the GL driver on a thread of its own (mesa_glthread) where the driver will be a software
    // rasterizer, unless the variable is set already (the player's own choice: mesa_glthread=false turns it
    // off). A software rasterizer shades vertices and sets up and bins every triangle on the thread that calls
    // GL: with this the game thread only queues the calls. Only a driver loaded after this call takes it: the
    // windowed front end makes it before its first window; programs that present offscreen frames as a window
    // does (the benches) make it themselves first.
    static void UseGlThreadOnSoftware();

    bool PumpEvents() override;
    // Draws the last frame and the developer tools into the window's back buffer and hands it to the swap
    // thread, having waited until the frame before was shown: the game thread builds the next frame while
    // the rasterizer finishes this one.
    void Present() override;
    double FrameDelta() override;
    bool Screenshot(const std::string& path, std::string& error) override;

    // Draws the scene as it is now and writes it (the automation driver's screenshot when no frame has been
    // drawn through this front end).
    bool CaptureNow(const std::string& path, std::string& error);
    const std::string& rendererName() const { return rendererName_; }  // GL renderer, version, samples
    bool developerPanelOpen() const;
    // Offscreen frames go through Present as a window's do, though nobody sees them (the benches, which
    // measure what a window costs). Off by default.
    void SetPresentsOffscreen(bool on) { presentsOffscreen_ = on; }
    // Waits until every frame presented so far is drawn (and shown, in a window).
    void FinishPresenting();
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

private:
    SdlFrontEnd(Engine& engine, bool offscreen, bool attach, double fixedDelta);
    bool Open(const AppOptions& options, std::string& error);
    void HandleEvent(const SDL_Event& e);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void UpdateDrawableSize();
    Vec2 ToPixels(float windowX, float windowY) const;
    void OpenGamepad(int deviceIndex);
    bool WritePicture(const std::string& path, std::string& error);  // the backend's last frame as PNG
    void WaitForDrawn();  // the frame in flight without a swap thread (offscreen) is finished

    Engine& engine_;
    bool offscreen_;
    bool attached_;
    double fixedDelta_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<SwapThread> swapper_;  // null offscreen, or where the window swaps on the game thread
    GLsync inFlight_ = nullptr;            // offscreen: the fence after the last frame presented
    bool presentsOffscreen_ = false;
    SDL_GameController* gamepad_ = nullptr;
    AppPauseTracker pause_;  // background and foreground, from focus, minimising and the phone's events
    gl::GlRenderBackend* backend_ = nullptr;           // owned by the render module when attached
    std::unique_ptr<gl::GlRenderBackend> ownBackend_;  // when detached
    std::unique_ptr<DevPanel> tools_;
    std::string rendererName_;
    int windowWidth_ = 0, windowHeight_ = 0;      // window size in points (mouse coordinates)
    int drawableWidth_ = 0, drawableHeight_ = 0;  // in pixels
    uint64_t lastCounter_ = 0;
    double minFrameSeconds_ = 0;                           // frame cap without vsync: shortest frame, seconds (0: none)
    std::chrono::steady_clock::time_point lastPresent_{};  // when the cap last let a frame go
    bool sdlStarted_ = false;
};

}  // namespace sky
