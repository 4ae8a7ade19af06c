#include "platform/app/SdlFrontEnd.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/DevPanel.h"
#include "platform/app/SwapThread.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/input/InputState.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderModule.h"
#include "platform/render/gl/GlRenderBackend.h"

namespace sky {

namespace {

constexpr float kDefaultFrameCap = 60;              // frames per second without vsync, unless --max-fps says otherwise
constexpr GLuint64 kFenceWaitStepNs = 100'000'000;  // a fence wait is retried in steps: GL has no endless timeout

[[maybe_unused]] const bool registered = [] {
    AppHooks::SetWindowedFrontEnd([](Engine& engine, const AppOptions& options, std::string& error) {
        return std::unique_ptr<FrontEnd>(SdlFrontEnd::Create(engine, options, false, error));
    });
    // Offscreen frames are only for screenshots: the one asked for is drawn, not every frame before it.
    AppHooks::SetOffscreenFrontEnd([](Engine& engine, const AppOptions& options, std::string& error) {
        return std::unique_ptr<FrontEnd>(SdlFrontEnd::Create(engine, options, true, error, false));
    });
    using V = ModuleFlag::Value;
    ModuleRegistry::AddFlag({"--msaa", V::Number, 1, 8, "N: multisampling samples (1-8)"});
    ModuleRegistry::AddFlag({"--aniso", V::Number, 1, 16, "N: anisotropic filtering (1-16)"});
    ModuleRegistry::AddFlag({"--gles", V::None, 0, 0, "a GLES 3 context first"});
    ModuleRegistry::AddFlag({"--overlay", V::None, 0, 0, "the frame-time overlay from the start"});
    ModuleRegistry::AddFlag({"--max-fps", V::Number, 0, 1000,
                             "N: frames per second at most where the display gives no vsync (default 60, 0: no cap)"});
    return true;
}();

// Maps physical key positions, not letters: W, A, S and D keep their places on other keyboard
// layouts. Unlisted keys give None, which HandleEvent drops, so a new key needs a case here to
// reach the game.
KeyCode ToKey(SDL_Scancode s) {
    switch (s) {
    case SDL_SCANCODE_LEFT: return KeyCode::Left;
    case SDL_SCANCODE_RIGHT: return KeyCode::Right;
    case SDL_SCANCODE_UP: return KeyCode::Up;
    case SDL_SCANCODE_DOWN: return KeyCode::Down;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_D: return KeyCode::D;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_R: return KeyCode::R;
    case SDL_SCANCODE_P: return KeyCode::P;
    default: return KeyCode::None;
    }
}

// Returns false for an axis it does not know and leaves out unset, so callers must test the result
// before reading it. ToButton works the same way.
bool ToAxis(uint8_t a, GamepadAxis& out) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
    case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; return true;
    case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
    case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::TriggerLeft; return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::TriggerRight; return true;
    default: return false;
    }
}

// Face buttons are named by position: SDL's A is the bottom one, hence South, whatever is printed
// on the pad.
bool ToButton(uint8_t b, GamepadButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
    default: return false;
    }
}

// A number given on the command line as "--name N" among the extra arguments, or nothing.
std::optional<float> Number(const AppOptions& options, const char* name) {
    // The bound i + 1 < size() leaves out the last argument, which has no value after it, and
    // copes with an empty list. The first match wins. atof gives 0 for text that is not a number,
    // which the clamps in QualityFor then raise to 1.
    for (size_t i = 0; i + 1 < options.extra.size(); ++i)
        if (options.extra[i] == name) return float(std::atof(options.extra[i + 1].c_str()));
    return std::nullopt;
}

// Multisampling and anisotropic filtering cost next to nothing on a GPU. A software rasterizer pays for them
// on the CPU: its windows go without (they are for trying the game), its screenshots keep them. --msaa N and
// --aniso N choose for themselves.
gl::GlRenderBackend::Quality QualityFor(const AppOptions& options, bool offscreen) {
    // Needs a current GL context. glGetString may return null, and a std::string must not be built
    // from that.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = renderer ? renderer : "";
    const bool software = name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
                          name.find("Software") != std::string::npos;
    gl::GlRenderBackend::Quality q;
    if (software && !offscreen) q = {1, 1};
    // Explicit options come last so that they override the software default. Values are clamped:
    // --msaa 16 gives 8 samples, and --aniso 0 gives 1.
    if (auto n = Number(options, "--msaa")) q.samples = std::clamp(int(*n), 1, 8);
    if (auto n = Number(options, "--aniso")) q.anisotropy = std::clamp(*n, 1.0f, 16.0f);
    return q;
}

// Mesa's driver will be a software rasterizer: asked for one, or there is no GPU's render node to drive.
bool SoftwareGlLikely() {
    const char* always = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (always && *always && std::string(always) != "0") return true;
    const char* gallium = std::getenv("GALLIUM_DRIVER");
    if (gallium && (std::string(gallium) == "llvmpipe" || std::string(gallium) == "softpipe")) return true;
    std::error_code ec;
    for (const auto& node : std::filesystem::directory_iterator("/dev/dri", ec))
        if (node.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
}

bool Flag(const AppOptions& options, const char* name) {
    return std::find(options.extra.begin(), options.extra.end(), name) != options.extra.end();
}

}  // namespace

SdlFrontEnd::SdlFrontEnd(Engine& engine, bool offscreen, bool attach, double fixedDelta)
    : engine_(engine), offscreen_(offscreen), attached_(attach), fixedDelta_(fixedDelta), pause_(engine) {}

std::unique_ptr<SdlFrontEnd> SdlFrontEnd::Create(Engine& engine, const AppOptions& options, bool offscreen,
                                                 std::string& error, bool attach) {
    // Plain new, because make_unique cannot reach the private constructor. If Open fails, the
    // unique_ptr destroys the half-opened object, so the destructor has to cope with any stage
    // Open can stop at.
    std::unique_ptr<SdlFrontEnd> fe(new SdlFrontEnd(engine, offscreen, attach, options.frameTime));
    if (!fe->Open(options, error)) return nullptr;
    return fe;
}

void SdlFrontEnd::UseGlThreadOnSoftware() {
    if (!std::getenv("mesa_glthread") && SoftwareGlLikely()) ::setenv("mesa_glthread", "true", 0);
}

bool SdlFrontEnd::Open(const AppOptions& options, std::string& error) {
    // Mesa reads the variable when it loads, which the first window does (the driver stays loaded).
    if (!offscreen_) UseGlThreadOnSoftware();
    if (offscreen_) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    const Uint32 systems = SDL_INIT_VIDEO | (offscreen_ ? 0 : SDL_INIT_GAMECONTROLLER);
    if (SDL_InitSubSystem(systems) != 0) {
        error = std::string("SDL cannot start: ") + SDL_GetError();
        return false;
    }
    sdlStarted_ = true;
    // The video system and the GL driver stay loaded for the rest of the program once started: loading the
    // driver again for every window is slow, and Mesa's driver, once unloaded, leaves its allocations behind.
    static const bool driverKept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverKept;

    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI |
                         (offscreen_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    // Desktop GL 3.3 core first; GLES 3.0 where that is all there is (phones, some drivers).
    struct Attempt {
        int profile, major, minor;
    };
    const Attempt core{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, es{SDL_GL_CONTEXT_PROFILE_ES, 3, 0};
    // --gles asks for the phones' API first (to try the GLES path on a desktop).
    const bool esFirst = Flag(options, "--gles");
    const Attempt attempts[] = {esFirst ? es : core, esFirst ? core : es};
    std::string lastError;
    for (const Attempt& a : attempts) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene has its own depth buffer
        window_ = SDL_CreateWindow("Sky Derby", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                   options.height, flags);
        if (!window_) {
            lastError = SDL_GetError();
            continue;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        lastError = SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        error = "no OpenGL 3.3 or OpenGL ES 3.0 context: " + lastError;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!offscreen_) {
        // X11's GL lets two contexts be current on one window; EGL (SDL's other drivers here) does not.
        bool vsync = false;
        std::string why = "the video driver takes one GL context per window";
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::string(driver) == "x11") swapper_ = SwapThread::Start(window_, context_, vsync, why);
        if (!swapper_) {
            Log::Info("frames are swapped on the game thread: " + why);
            vsync = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() == 1;
        }
        // Without vsync nothing would stop the menu from spinning a core: the frames are capped instead.
        const float cap = Number(options, "--max-fps").value_or(kDefaultFrameCap);
        minFrameSeconds_ = vsync || cap <= 0 ? 0 : 1.0 / double(cap);
        if (!vsync)
            Log::Info(cap > 0
                          ? "vsync is not available; frames are capped at " + std::to_string(int(cap)) + " per second"
                          : "vsync is not available; frames are not capped");
    }
    UpdateDrawableSize();
    if (offscreen_) {
        // The offscreen window's drawable may not follow the requested size; the frame does.
        drawableWidth_ = options.width;
        drawableHeight_ = options.height;
        engine_.SetScreenSize(drawableWidth_, drawableHeight_);
    }

    try {
        auto backend = std::make_unique<gl::GlRenderBackend>(QualityFor(options, offscreen_));
        backend_ = backend.get();
        rendererName_ = backend->Describe();
        SDL_Window* window = window_;
        SDL_GLContext context = context_;
        backend->SetMakeCurrent([window, context] { SDL_GL_MakeCurrent(window, context); });
        if (attached_) RenderModule::Of(engine_).SetBackend(std::move(backend));
        else ownBackend_ = std::move(backend);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!offscreen_) {
        if (epoxy_is_desktop_gl()) tools_ = std::make_unique<DevPanel>(window_, context_, Flag(options, "--overlay"));
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) OpenGamepad(i);
    }
    Log::Info("renderer: " + rendererName_);
    lastCounter_ = SDL_GetPerformanceCounter();
    return true;
}

SdlFrontEnd::~SdlFrontEnd() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, context_);
        swapper_.reset();  // shows the frame in flight first
        WaitForDrawn();
        tools_.reset();
        // GL objects go while their context lives.
        if (backend_ && attached_) RenderModule::Of(engine_).SetBackend(nullptr);
        ownBackend_.reset();
        SDL_GL_DeleteContext(context_);
    }
    if (gamepad_) SDL_GameControllerClose(gamepad_);
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | (offscreen_ ? 0 : SDL_INIT_GAMECONTROLLER));
}

void SdlFrontEnd::UpdateDrawableSize() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        drawableWidth_ = windowWidth_;
        drawableHeight_ = windowHeight_;
    }
    engine_.SetScreenSize(drawableWidth_, drawableHeight_);
}

Vec2 SdlFrontEnd::ToPixels(float windowX, float windowY) const {
    // Window points to drawable pixels (high-DPI), origin moved to the bottom-left.
    const float sx = windowWidth_ > 0 ? float(drawableWidth_) / float(windowWidth_) : 1.0f;
    // In a 540x960 window with a 1080x1920 drawable both scales are 2, so a click at (100, 200)
    // becomes (200, 1920 - 400) = (200, 1520). A window size of zero gives a scale of 1 instead of
    // a division by zero.
    const float sy = windowHeight_ > 0 ? float(drawableHeight_) / float(windowHeight_) : 1.0f;
    return {windowX * sx, float(drawableHeight_) - windowY * sy};
}

void SdlFrontEnd::OpenGamepad(int deviceIndex) {
    if (gamepad_) return;
    gamepad_ = SDL_GameControllerOpen(deviceIndex);
    if (gamepad_) InputState::Of(engine_).SetGamepadConnected(true);
}

bool SdlFrontEnd::PumpEvents() {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        // Quitting does not stop the loop. The rest of the queue is still handled, and the caller
        // learns of it from the return value.
        if (e.type == SDL_QUIT) open = false;
        // The tools come first; an event they take never reaches InputState, so dragging a slider
        // does not also steer the game.
        if (tools_ && tools_->HandleEvent(e)) continue;
        HandleEvent(e);
    }
    return open;
}

void SdlFrontEnd::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (!offscreen_) HandleWindowEvent(e.window);
        break;
    // A phone build's background events (a call, the home button); SDL sends them on desktops too.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: pause_.BackgroundChanged(true); break;
    case SDL_APP_WILLENTERFOREGROUND:
    case SDL_APP_DIDENTERFOREGROUND: pause_.BackgroundChanged(false); break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            InputState::Of(engine_).MouseMove(ToPixels(float(e.motion.x), float(e.motion.y)));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
        const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                           : e.button.button == SDL_BUTTON_RIGHT  ? 1
                           : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                  : -1;
        if (button >= 0)
            InputState::Of(engine_).MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                                ToPixels(float(e.button.x), float(e.button.y)));
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const Vec2 p{e.tfinger.x * float(drawableWidth_), (1.0f - e.tfinger.y) * float(drawableHeight_)};
        const int64_t id = int64_t(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) InputState::Of(engine_).TouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION) InputState::Of(engine_).TouchMove(id, p);
        else InputState::Of(engine_).TouchUp(id, p);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!e.key.repeat) {
            const KeyCode k = ToKey(e.key.keysym.scancode);
            if (k != KeyCode::None) InputState::Of(engine_).Key(k, e.type == SDL_KEYDOWN);
        }
        break;
    case SDL_CONTROLLERDEVICEADDED: OpenGamepad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (gamepad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_)) == e.cdevice.which) {
            SDL_GameControllerClose(gamepad_);
            gamepad_ = nullptr;
            InputState::Of(engine_).SetGamepadConnected(false);
        }
        break;
    case SDL_CONTROLLERAXISMOTION: {
        GamepadAxis a;
        if (ToAxis(e.caxis.axis, a)) InputState::Of(engine_).GamepadAxisValue(a, float(e.caxis.value) / 32767.0f);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        GamepadButton b;
        if (ToButton(e.cbutton.button, b))
            InputState::Of(engine_).GamepadButtonState(b, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    }
    default: break;
    }
}

// An offscreen window has no focus to lose and nobody to look at it, so only a real window pauses the app.
void SdlFrontEnd::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: UpdateDrawableSize(); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: pause_.FocusChanged(false); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: pause_.FocusChanged(true); break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: pause_.MinimisedChanged(true); break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: pause_.MinimisedChanged(false); break;
    default: break;
    }
}

void SdlFrontEnd::Present() {
    // Nobody looks at an offscreen window; screenshots read the frame itself.
    if (offscreen_ && !presentsOffscreen_) return;
    SDL_GL_MakeCurrent(window_, context_);
    // One frame in flight: the back buffer is drawn again once the frame before is shown (offscreen: drawn).
    FinishPresenting();
    backend_->PresentTo(drawableWidth_, drawableHeight_);
    if (tools_) tools_->Draw(engine_, rendererName_);
    if (swapper_ || offscreen_) {
        // The fence closes the frame; the flush starts the rasterizer on what the fence waits for.
        GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
        if (swapper_) swapper_->Swap(drawn);
        else inFlight_ = drawn;
    } else {
        SDL_GL_SwapWindow(window_);
    }
    if (minFrameSeconds_ > 0) {
        const auto due = lastPresent_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(minFrameSeconds_));
        const auto now = std::chrono::steady_clock::now();
        if (now < due) std::this_thread::sleep_until(due);
        // A frame that ran late starts the next one's wait from now: no burst to catch up.
        lastPresent_ = std::max(due, now);
    }
}

double SdlFrontEnd::FrameDelta() {
    // Offscreen time moves by the fixed step from the options, whatever the real speed, so runs do
    // not depend on how fast the machine is.
    if (offscreen_) return fixedDelta_;
    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = double(now - lastCounter_) / double(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    // Recorded before the cap, so the graph shows the real duration: a 2 s stall is recorded as 2
    // s while the game steps by 0.25 s.
    if (tools_) tools_->RecordFrame(dt);
    return std::min(dt, 0.25);  // a stall (a dragged window) must not become one huge step
}

void SdlFrontEnd::FinishPresenting() {
    if (swapper_) swapper_->WaitIdle();
    WaitForDrawn();
}

void SdlFrontEnd::WaitForDrawn() {
    if (!inFlight_) return;
    SDL_GL_MakeCurrent(window_, context_);
    while (glClientWaitSync(inFlight_, 0, kFenceWaitStepNs) == GL_TIMEOUT_EXPIRED) {}
    glDeleteSync(inFlight_);
    inFlight_ = nullptr;
}

bool SdlFrontEnd::developerPanelOpen() const { return tools_ && tools_->panelOpen(); }

bool SdlFrontEnd::Screenshot(const std::string& path, std::string& error) {
    // An attached front end holds the last frame drawn; a detached one draws the scene as it stands, which
    // is what that frame showed.
    if (!attached_) return CaptureNow(path, error);
    return WritePicture(path, error);
}

bool SdlFrontEnd::CaptureNow(const std::string& path, std::string& error) {
    SDL_GL_MakeCurrent(window_, context_);
    RenderModule& renderer = RenderModule::Of(engine_);
    // An engine that draws no frames has left out what only a picture needs: it is done now.
    if (!renderer.drawsFrames) renderer.RunPictureSteps();
    if (attached_) {
        renderer.DrawNow();
    } else {
        renderer.BuildFrame();
        backend_->Draw(renderer.frame());
    }
    return WritePicture(path, error);
}

bool SdlFrontEnd::WritePicture(const std::string& path, std::string& error) {
    SDL_GL_MakeCurrent(window_, context_);
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // The picture's size comes from ReadPixels, not from the drawable size. Either step can fail,
    // and the caller gets false with error passed through both.
    if (!backend_->ReadPixels(w, h, rgba, error)) return false;
    return PngFile::Write(path, w, h, rgba, error);
}

}  // namespace sky
