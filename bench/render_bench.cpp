// Rendering figures: the CPU time of one frame with 200 draw calls and 300 UI widgets (lists only, and with
// GL submission), and the frames per second of the showcase at 540x960 on the machine's GL (llvmpipe here).
// To compare settings: SKY_BENCH_MSAA=1|2|4 (samples), SKY_BENCH_ANISO=1|4|8 (anisotropic filtering),
// SKY_BENCH_SHADOWS=0|1|2 (none, hard, soft sun shadows), SKY_BENCH_SHADOW_MAP=texels per side. Offscreen
// frames default to 4x MSAA and 8x anisotropic filtering, the screenshots' quality.
// llvmpipe draws on every core, so figures taken while the machine is busy come out slow and noisy.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "platform/app/AppOptions.h"
#include "platform/app/SdlFrontEnd.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Transform.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace sky {
namespace {

// 200 renderers in view (10 materials, 3 meshes), a shadowing sun, and a canvas of 200 images and 100 texts.
void BuildBusyScene(Engine& engine) {
    GameObject* cam = engine.CreateObject("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 12, -30});
    cam->transform()->SetEulerAngles({20, 0, 0});
    cam->AddComponent<Camera>()->fieldOfView = 70;
    GameObject* sun = engine.CreateObject("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>();
    const char* meshes[] = {"primitives/box", "primitives/sphere", "primitives/cylinder"};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 10; ++i)
        materials.push_back(std::make_shared<Material>(ShaderKind::Lit, Color{0.1f * float(i), 0.5f, 0.8f, 1}));
    for (int i = 0; i < 200; ++i) {
        GameObject* o = engine.CreateObject("Prop");
        o->transform()->SetPosition({float(i % 20) * 1.1f - 11, 0.5f, float(i / 20) * 2 + 5});
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Assets::Load<Mesh>(meshes[i % 3]);
        r->sharedMaterial = materials[size_t(i) % materials.size()];
    }
    GameObject* canvas = engine.CreateObject("UI");
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 300; ++i) {
        GameObject* w = engine.CreateObject("Widget", canvas->transform());
        auto* rt = w->AddComponent<RectTransform>();
        rt->sizeDelta = {90, 40};
        rt->SetAnchoredPosition({float(i % 10) * 100 - 450, float(i / 10) * 60 - 900});
        if (i % 3 == 2) w->AddComponent<Text>()->text = "Label " + std::to_string(i);
        else w->AddComponent<Image>()->color = {1, 1, 1, 0.8f};
    }
}

void RunFrames(benchmark::State& state, Engine& engine, bool finish) {
    for (int i = 0; i < 10; ++i)
        engine.Frame(1.0 / 60);  // warm: uploads, glyphs, capacities
    for (auto _ : state) {
        engine.Frame(1.0 / 60);
        if (finish) glFinish();
    }
    const RenderModule::Stats& s = RenderModule::Of(engine).stats();
    state.counters["draws"] = s.drawCalls;
    state.counters["visible"] = s.visibleItems;
    state.counters["uiCommands"] = s.uiCommands;
    state.counters["listsMs"] = s.buildMs;
    state.counters["submitMs"] = s.drawMs;
}

// Logic-free frame of the engine: UI layout and draw list, render lists, shadow casters, null backend.
void BM_Frame200Draws300WidgetsHeadless(benchmark::State& state) {
    Engine engine;
    UiModule::Of(engine);
    RenderModule::Of(engine);
    BuildBusyScene(engine);
    RunFrames(state, engine, false);
}
BENCHMARK(BM_Frame200Draws300WidgetsHeadless)->Unit(benchmark::kMillisecond);

std::unique_ptr<SdlFrontEnd> Offscreen(Engine& engine, int w, int h, benchmark::State& state) {
    engine.SetScreenSize(w, h);
    AppOptions options;
    options.width = w;
    options.height = h;
    if (const char* msaa = std::getenv("SKY_BENCH_MSAA")) options.extra.insert(options.extra.end(), {"--msaa", msaa});
    if (const char* aniso = std::getenv("SKY_BENCH_ANISO"))
        options.extra.insert(options.extra.end(), {"--aniso", aniso});
    std::string error;
    auto fe = SdlFrontEnd::Create(engine, options, true, error);
    if (!fe) state.SkipWithError(error.c_str());
    return fe;
}

// The same frame with GL submission (CPU time in the calling thread; the GPU work is not waited for).
void BM_Frame200Draws300WidgetsWithGl(benchmark::State& state) {
    Engine engine;
    UiModule::Of(engine);
    RenderModule::Of(engine);
    auto fe = Offscreen(engine, 540, 960, state);
    if (!fe) return;
    BuildBusyScene(engine);
    RunFrames(state, engine, false);
    glFinish();
}
BENCHMARK(BM_Frame200Draws300WidgetsWithGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole frames of the showcase, finished on the GPU each time: 1000 / time is the frame rate. Arguments:
// width and height (the portrait phone screen, and a landscape 720p one for comparison with desktop games).
void BM_ShowcaseFrame(benchmark::State& state) {
    Engine engine;
    UiModule::Of(engine);
    RenderModule::Of(engine);
    auto fe = Offscreen(engine, int(state.range(0)), int(state.range(1)), state);
    if (!fe) return;
    const auto text = Files::Read(Paths::Asset("scenes/Showcase.json"));
    engine.LoadSceneFromJson(Json::parse(*text), "scenes/Showcase.json");
    if (const char* res = std::getenv("SKY_BENCH_SHADOW_MAP"))
        RenderSettings::Current().shadowResolution = std::atoi(res);
    if (const char* sh = std::getenv("SKY_BENCH_SHADOWS"))
        GameObject::Find("Sun")->GetComponent<Light>()->shadows = Light::Shadows(std::atoi(sh));
    RunFrames(state, engine, true);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShowcaseFrame)->Args({540, 960})->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
