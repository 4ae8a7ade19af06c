// Two engines in one process (as the tests make them): each renderer draws its own engine's cameras, lights
// and meshes on its own screen, and each engine's components read their own engine's input.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace sky {

// Notes whether the key A was held in its engine's last frame.
class KeyWatcher final : public Component {
    SKY_TYPE(KeyWatcher)
public:
    bool sawA = false;
    void Update() override { sawA = Input::GetKey(KeyCode::A); }
};

SKY_REGISTER(KeyWatcher) {}

namespace test {
namespace {

struct World {
    Camera* camera;
    MeshRenderer* renderer;
    Light* light;
    KeyWatcher* watcher;
};

// A camera looking along +z at one box, a light and a key watcher, in `engine`.
World Populate(Engine& engine, float boxX) {
    engine.AddModule(std::make_unique<InputModule>());
    RenderModule::Of(engine);
    World w{};
    w.camera = engine.CreateObject("Cam")->AddComponent<Camera>();
    GameObject* box = engine.CreateObject("Box");
    box->transform()->SetPosition({boxX, 0, 10});
    w.renderer = box->AddComponent<MeshRenderer>();
    w.renderer->mesh = Primitives::Box();
    w.renderer->sharedMaterial = std::make_shared<Material>(ShaderKind::Lit);
    w.light = engine.CreateObject("Sun")->AddComponent<Light>();
    w.watcher = engine.CreateObject("Watcher")->AddComponent<KeyWatcher>();
    return w;
}

TEST(TwoEnginesTest, CamerasRenderersLightsScreensAndInputStayWithTheirEngine) {
    Engine a;
    World wa = Populate(a, -1);
    a.SetScreenSize(540, 960);
    Engine b;  // made after a: the current engine outside frames
    World wb = Populate(b, 2);
    b.SetScreenSize(1280, 720);

    InputState::Of(a).Key(KeyCode::A, true);
    a.RunFrames(1);
    b.RunFrames(1);

    EXPECT_EQ(RenderWorld::Of(a).cameras, std::vector<Camera*>{wa.camera});
    EXPECT_EQ(RenderWorld::Of(b).cameras, std::vector<Camera*>{wb.camera});
    EXPECT_EQ(RenderWorld::Of(a).renderers, std::vector<MeshRenderer*>{wa.renderer});
    EXPECT_EQ(RenderWorld::Of(b).lights, std::vector<Light*>{wb.light});
    EXPECT_EQ(Camera::main(a), wa.camera);
    EXPECT_EQ(Camera::main(b), wb.camera);
    EXPECT_EQ(RenderSettings::Current().ActiveSun(a), wa.light);

    const FrameData& fa = RenderModule::Of(a).frame();
    const FrameData& fb = RenderModule::Of(b).frame();
    ASSERT_EQ(fa.items.size(), 1u);
    ASSERT_EQ(fb.items.size(), 1u);
    EXPECT_EQ(fa.items[0].model, wa.renderer->transform()->localToWorldMatrix());
    EXPECT_EQ(fb.items[0].model, wb.renderer->transform()->localToWorldMatrix());
    EXPECT_EQ(fa.cameraCount, 1u);
    EXPECT_EQ(fb.cameraCount, 1u);
    EXPECT_EQ(fa.width, 540);
    EXPECT_EQ(fb.width, 1280);
    EXPECT_EQ(wa.camera->pixelWidth(), 540);
    EXPECT_EQ(wb.camera->pixelHeight(), 720);

    EXPECT_TRUE(wa.watcher->sawA);
    EXPECT_FALSE(wb.watcher->sawA);

    // One engine's objects going leaves the other's lists alone.
    wb.camera->gameObject()->SetActive(false);
    EXPECT_TRUE(RenderWorld::Of(b).cameras.empty());
    EXPECT_EQ(Camera::main(a), wa.camera);
}

}  // namespace
}  // namespace test
}  // namespace sky
