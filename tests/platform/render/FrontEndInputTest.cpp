// The SDL front end turns window events into the game's input: window points to pixels with the origin at
// the bottom-left, touches in the same frame of reference, keys, and the close button.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppHooks.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/platform/render/OffscreenFixture.h"
#include "tests/platform/render/X11Pixel.h"

namespace sky::test {
namespace {

class FrontEndInputTest : public OffscreenFixture {
protected:
    void SetUp() override { Open(540, 960); }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(FrontEndInputTest, MouseTouchAndKeysReachTheInputState) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;  // from the top of the window
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Push(key);
    ASSERT_TRUE(frontEnd->PumpEvents());
    InputState::Of(engine).BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 960 - 200));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Push(up);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;  // normalised, from the top
    Push(finger);
    ASSERT_TRUE(frontEnd->PumpEvents());
    InputState::Of(engine).BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vec2(270, 720));
}

TEST_F(FrontEndInputTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(frontEnd->PumpEvents());
}

bool VideoDriverIs(const char* name) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    return std::string(driver ? driver : "") == name;
}

// A windowed front end of `width` x `height` over an engine that draws.
std::unique_ptr<SdlFrontEnd> OpenWindow(Engine& engine, int width, int height, std::string& error,
                                        std::vector<std::string> extra = {}) {
    RenderModule::Of(engine);
    AppOptions options;
    options.width = width;
    options.height = height;
    options.extra = std::move(extra);
    return SdlFrontEnd::Create(engine, options, false, error);
}

// F1 (the developer panel) pressed, then three frames through the window as the game's loop runs them; false
// if the event could not be queued or the window closed.
bool OpenPanelAndPresent(SdlFrontEnd& window, Engine& engine) {
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    if (SDL_PushEvent(&f1) != 1) return false;
    for (int i = 0; i < 3; ++i) {
        if (!window.PumpEvents()) return false;
        engine.Frame(window.FrameDelta());
        window.Present();
    }
    return true;
}

// The windowed front end (here on SDL's offscreen driver): frames reach the window, F1 opens the developer
// panel over them without GL errors, and screenshots hold the game's picture without the panel.
TEST(WindowedFrontEndTest, PresentsFramesWithTheDeveloperPanel) {
    if (!VideoDriverIs("offscreen")) GTEST_SKIP() << "runs on SDL's offscreen driver";
    Engine engine;
    std::string error;
    auto window = OpenWindow(engine, 270, 480, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(Input::screenSize(), Vec2(float(window->drawableWidth()), float(window->drawableHeight())));
    ASSERT_TRUE(OpenPanelAndPresent(*window, engine));
    EXPECT_TRUE(window->developerPanelOpen());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::string path = std::string(SKY_TEST_OUTPUT_DIR) + "/windowed.png";
    EXPECT_TRUE(window->Screenshot(path, error)) << error;
    EXPECT_FALSE(window->Screenshot("/nonexistent-dir/x.png", error));
    EXPECT_FALSE(error.empty());
}

// A camera that fills the frame with one colour.
Camera* SolidCamera(Engine& engine) {
    auto* camera = engine.CreateObject("Camera")->AddComponent<Camera>();
    camera->clearFlags = Camera::ClearFlags::SolidColor;
    return camera;
}

constexpr Color kFrameColors[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

uint32_t Rgb(const Color& c) {
    return uint32_t(std::lround(c.r * 255)) << 16 | uint32_t(std::lround(c.g * 255)) << 8 |
           uint32_t(std::lround(c.b * 255));
}

// Mesa's GL thread is running in this process: a thread named "<program>:gl<N>".
bool GlThreadRunning() {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        const size_t gl = name.rfind(":gl");
        if (gl != std::string::npos && gl + 3 < name.size() && std::isdigit(static_cast<unsigned char>(name[gl + 3])))
            return true;
    }
    return false;
}

// Mesa reads mesa_glthread once, when its driver loads: a test that looks at the GL thread needs a process
// whose driver is still to load (ctest runs each test in a process of its own).
bool GlDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("_dri.so") != std::string::npos) return true;
    return false;
}

// On a software rasterizer the window's GL driver runs on Mesa's thread of its own, and the game thread only
// queues the calls; the player's own mesa_glthread=false keeps it on the game thread. Frames and the
// developer panel draw as ever either way.
// `setting`: the player's mesa_glthread, or null for none.
void CheckWindowGlThread(const char* setting) {
    if (!VideoDriverIs("offscreen")) GTEST_SKIP() << "runs on SDL's offscreen driver";
    if (GlDriverLoaded()) GTEST_SKIP() << "the GL driver was loaded earlier in this process";
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (setting) ::setenv("mesa_glthread", setting, 1);
    else ::unsetenv("mesa_glthread");
    Engine engine;
    std::string error;
    auto window = OpenWindow(engine, 270, 480, error);
    ASSERT_TRUE(window) << error;
    if (window->rendererName().find("Mesa") == std::string::npos) GTEST_SKIP() << "not Mesa's GL";
    const bool wanted = !setting || std::string(setting) == "true";
    EXPECT_EQ(GlThreadRunning(), wanted);
    Camera* camera = SolidCamera(engine);
    camera->backgroundColor = kFrameColors[1];
    ASSERT_TRUE(OpenPanelAndPresent(*window, engine));
    window->FinishPresenting();
    EXPECT_TRUE(window->developerPanelOpen());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const std::string path = std::string(SKY_TEST_OUTPUT_DIR) + "/glthread.png";
    ASSERT_TRUE(window->Screenshot(path, error)) << error;
    const auto picture = Texture::Decode(*Files::Read(path), path);
    ASSERT_TRUE(picture);
    const uint8_t* middle = picture->pixels().data() + size_t(240 * 270 + 135) * 4;
    EXPECT_EQ(uint32_t(middle[0]) << 16 | uint32_t(middle[1]) << 8 | middle[2], Rgb(kFrameColors[1]));
}

TEST(WindowGlThreadTest, OnWithoutTheVariable) { CheckWindowGlThread(nullptr); }
TEST(WindowGlThreadTest, OffWhenThePlayerSaysFalse) { CheckWindowGlThread("false"); }
TEST(WindowGlThreadTest, OnWhenThePlayerSaysTrue) { CheckWindowGlThread("true"); }

// The benches present offscreen frames as the window does: once FinishPresenting returns, the back buffer
// holds the frame presented last.
TEST_F(FrontEndInputTest, OffscreenFramesPresentedAsAWindowsReachTheBackBuffer) {
    frontEnd->SetPresentsOffscreen(true);
    Camera* camera = SolidCamera(engine);
    for (const Color& c : kFrameColors) {
        camera->backgroundColor = c;
        engine.Frame(1.0 / 60);
        frontEnd->Present();
        frontEnd->FinishPresenting();
        uint8_t shown[4] = {0, 0, 0, 0};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadPixels(270, 480, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
        EXPECT_EQ(uint32_t(shown[0]) << 16 | uint32_t(shown[1]) << 8 | shown[2], Rgb(c));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// In an X11 window the frames are swapped on a thread of their own while the game thread goes on: each frame
// presented reaches the window, and once FinishPresenting returns the window shows the last one. Needs an X
// server: xvfb-run with SDL_VIDEODRIVER=x11.
TEST(WindowedFrontEndTest, EachPresentedFrameReachesTheX11Window) {
    if (!VideoDriverIs("x11")) GTEST_SKIP() << "needs an X server and SDL_VIDEODRIVER=x11";
    Engine engine;
    std::string error;
    auto window = OpenWindow(engine, 64, 48, error, {"--max-fps", "0"});
    ASSERT_TRUE(window) << error;
    Camera* camera = SolidCamera(engine);
    auto shown = [] { return X11WindowPixel(SDL_GL_GetCurrentWindow(), 32, 24); };
    // The window is mapped by the time a few frames have gone by.
    for (int i = 0; i < 3; ++i) {
        window->PumpEvents();
        engine.Frame(1.0 / 60);
        window->Present();
    }
    for (const Color& c : kFrameColors) {
        camera->backgroundColor = c;
        window->PumpEvents();
        engine.Frame(1.0 / 60);
        window->Present();
        window->FinishPresenting();
        EXPECT_EQ(shown(), Rgb(c));
    }
}

// The offscreen front end of headless runs draws only the frames that screenshots ask for.
TEST(OffscreenFrontEndTest, DrawsOnlyForScreenshots) {
    Engine engine;
    RenderModule::Of(engine);
    AppOptions options;
    options.headless = true;
    options.width = 200;
    options.height = 300;
    std::string error;
    std::unique_ptr<FrontEnd> offscreen = AppHooks::OffscreenFrontEnd()(engine, options, error);
    ASSERT_TRUE(offscreen) << error;
    EXPECT_FALSE(RenderModule::Of(engine).hasGpu());  // frames go to the null backend
    engine.RunFrames(3);
    const std::string path = std::string(SKY_TEST_OUTPUT_DIR) + "/offscreen.png";
    ASSERT_TRUE(offscreen->Screenshot(path, error)) << error;
    const auto picture = Texture::Decode(*Files::Read(path), path);
    EXPECT_EQ(picture->width(), 200);
    EXPECT_EQ(picture->height(), 300);
}

// Headless the frames draw nothing, the UI's included: a screenshot still shows the UI as it stands.
TEST(OffscreenFrontEndTest, AHeadlessScreenshotShowsTheUi) {
    Engine engine;
    RenderModule::Of(engine).drawsFrames = false;
    engine.AddModule(std::make_unique<UiModule>());
    AppOptions options;
    options.headless = true;
    options.width = 200;
    options.height = 300;
    engine.SetScreenSize(options.width, options.height);
    std::string error;
    std::unique_ptr<FrontEnd> offscreen = AppHooks::OffscreenFrontEnd()(engine, options, error);
    ASSERT_TRUE(offscreen) << error;
    GameObject* canvas = engine.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* panel = engine.CreateObject("Panel", canvas->transform());
    auto* rect = panel->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 0.5f};  // the screen's lower half
    rect->sizeDelta = {0, 0};
    panel->AddComponent<Image>()->color = {1, 0, 0, 1};
    engine.RunFrames(3);
    const std::string path = std::string(SKY_TEST_OUTPUT_DIR) + "/offscreen-ui.png";
    ASSERT_TRUE(offscreen->Screenshot(path, error)) << error;
    const auto picture = Texture::Decode(*Files::Read(path), path);
    ASSERT_EQ(picture->height(), 300);
    const uint8_t* low = &picture->pixels()[(size_t(250) * 200 + 100) * 4];  // rows from the top
    const uint8_t* high = &picture->pixels()[(size_t(50) * 200 + 100) * 4];
    EXPECT_GT(low[0], 230);
    EXPECT_LT(low[1], 25);
    EXPECT_FALSE(high[0] > 230 && high[1] < 25) << "the upper half is the scene's";
}

}  // namespace
}  // namespace sky::test
