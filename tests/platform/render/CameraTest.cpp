// Camera projection on the CPU: known points land where the maths says, at any screen size.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputState.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace sky::test {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Camera* MakeCamera(const Vec3& position, const Vec3& euler, float fov) {
        GameObject* o = engine.CreateObject("Camera");
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        auto* c = o->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
    Engine engine;
};

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, ProjectsKnownPointsOnPortraitAndLandscapeScreens) {
    struct Case {
        int width, height;
        Vec3 world;
        Vec3 viewport;  // expected
    };
    // Camera at the origin looking along +z with a 90 degree vertical field: at distance d the view is
    // 2d tall and 2d * aspect wide.
    const float portrait = 540.0f / 960.0f, landscape = 1280.0f / 720.0f;
    const Case cases[] = {
        {540, 960, {0, 0, 10}, {0.5f, 0.5f, 10}},
        {540, 960, {0, 10, 10}, {0.5f, 1.0f, 10}},  // top edge
        {540, 960, {0, -5, 10}, {0.5f, 0.25f, 10}},
        {540, 960, {10 * portrait, 0, 10}, {1.0f, 0.5f, 10}},  // right edge: +x is right
        {540, 960, {-5 * portrait, 0, 10}, {0.25f, 0.5f, 10}},
        {1280, 720, {10 * landscape, -10, 10}, {1.0f, 0.0f, 10}},
        {1280, 720, {0, 2, 4}, {0.5f, 0.75f, 4}},
    };
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
    for (const Case& c : cases) {
        engine.SetScreenSize(c.width, c.height);
        ExpectNear(cam->WorldToViewportPoint(c.world), c.viewport);
        const Vec3 screen = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(screen.x, c.viewport.x * float(c.width), 0.05f);
        EXPECT_NEAR(screen.y, c.viewport.y * float(c.height), 0.05f);
        ExpectNear(cam->ViewportToWorldPoint(c.viewport), c.world);
    }
}

TEST_F(CameraTest, FollowsTheCameraPlacementAndRectangle) {
    engine.SetScreenSize(540, 960);
    // Yaw 90 looks along +x; pitch 90 looks straight down.
    Camera* side = MakeCamera({1, 2, 3}, {0, 90, 0}, 60);
    ExpectNear(side->WorldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10});
    EXPECT_GT(side->WorldToViewportPoint({11, 2, 2}).x, 0.5f);  // -z is to the right when facing +x
    Camera* down = MakeCamera({0, 20, 0}, {90, 0, 0}, 60);
    ExpectNear(down->WorldToViewportPoint({0, 0, 0}), {0.5f, 0.5f, 20});
    EXPECT_GT(down->WorldToViewportPoint({0, 0, 1}).y, 0.5f);  // forward is up on the screen

    // A camera drawing the right half of the screen's second quarter from the bottom: its centre is at three
    // quarters of the width and three eighths of the height.
    side->rect = {0.5f, 0.25f, 0.5f, 0.25f};
    EXPECT_NEAR(side->WorldToScreenPoint({11, 2, 3}).x, 405, 0.05f);
    EXPECT_NEAR(side->WorldToScreenPoint({11, 2, 3}).y, 360, 0.05f);
    EXPECT_EQ(side->pixelWidth(), 270);
    EXPECT_EQ(side->pixelHeight(), 240);

    // Points behind the camera report a negative depth.
    EXPECT_LT(side->WorldToViewportPoint({-5, 2, 3}).z, 0);
}

TEST_F(CameraTest, OrthographicKeepsSizesAtAnyDistance) {
    engine.SetScreenSize(500, 1000);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    cam->orthographic = true;
    cam->orthographicSize = 4;
    for (float z : {1.0f, 50.0f}) {
        ExpectNear(cam->WorldToViewportPoint({0, 4, z}), {0.5f, 1.0f, z});
        ExpectNear(cam->WorldToViewportPoint({2, 0, z}), {1.0f, 0.5f, z});
    }
}

TEST_F(CameraTest, VisibilityOfBoxes) {
    engine.SetScreenSize(540, 960);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    cam->farClipPlane = 100;
    struct Case {
        Bounds box;
        bool visible;
    };
    const Case cases[] = {
        {{{0, 0, 10}, {1, 1, 1}}, true},      {{{0, 0, -10}, {1, 1, 1}}, false},  // behind
        {{{0, 0, 150}, {1, 1, 1}}, false},                                        // beyond the far plane
        {{{0, 0, 100.5f}, {1, 1, 1}}, true},                                      // straddles it
        {{{30, 0, 10}, {1, 1, 1}}, false},                                        // off to the side
        {{{30, 0, 10}, {28, 1, 1}}, true},                                        // reaches into the view
        {{{0, 0, 0}, {500, 500, 500}}, true},                                     // surrounds the camera
    };
    for (const Case& c : cases)
        EXPECT_EQ(cam->IsVisible(c.box), c.visible) << c.box.center.x << "," << c.box.center.z;
}

// A camera keeps its matrices between uses: whatever changes after a first use (its carrier moving, its own
// turn, its settings, the screen) shows in the next projection and visibility check, exactly as on a camera
// made afresh with the same placement and settings (to rounding: the fresh one is placed in world space).
TEST_F(CameraTest, AChangeAfterAFirstUseShowsAtOnce) {
    engine.SetScreenSize(540, 960);
    GameObject* rig = engine.CreateObject("Rig");
    Camera* cam = MakeCamera({0, 1, 0}, {5, 0, 0}, 60);
    cam->transform()->SetParent(rig->transform());
    const Vec3 point{3, 2, 30};
    const Bounds box{{14, 0, 30}, {1, 1, 1}};  // near the right side of the view
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the carrier moves",
         [&] {
             rig->transform()->SetPosition({2, 0, 1});
         }},
        {"the carrier turns",
         [&] {
             rig->transform()->SetEulerAngles({0, 10, 0});
         }},
        {"the camera turns",
         [&] {
             cam->transform()->SetLocalEulerAngles({0, -12, 3});
         }},
        {"field of view", [&] { cam->fieldOfView = 100; }},
        {"far plane", [&] { cam->farClipPlane = 25; }},
        {"near plane", [&] { cam->nearClipPlane = 2; }},
        {"screen", [&] { engine.SetScreenSize(1280, 720); }},
        {"rectangle",
         [&] {
             cam->rect = {0, 0, 0.5f, 1};
         }},
        {"orthographic", [&] { cam->orthographic = true; }},
        {"orthographic size", [&] { cam->orthographicSize = 12; }},
    };
    for (const Change& c : changes) {
        (void)cam->WorldToScreenPoint(point);  // a first use, before the change
        (void)cam->IsVisible(box);
        c.apply();
        Camera* fresh = MakeCamera(cam->transform()->position(), {0, 0, 0}, cam->fieldOfView);
        fresh->transform()->SetRotation(cam->transform()->rotation());
        fresh->nearClipPlane = cam->nearClipPlane;
        fresh->farClipPlane = cam->farClipPlane;
        fresh->orthographic = cam->orthographic;
        fresh->orthographicSize = cam->orthographicSize;
        fresh->rect = cam->rect;
        SCOPED_TRACE(c.what);
        ExpectNear(cam->WorldToScreenPoint(point), fresh->WorldToScreenPoint(point), 1e-2f);
        const Mat4 kept = cam->viewProjectionMatrix(), made = fresh->viewProjectionMatrix();
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 4; ++row)
                EXPECT_NEAR(kept[col][row], made[col][row], 1e-4f) << col << "," << row;
        EXPECT_EQ(cam->IsVisible(box), fresh->IsVisible(box));
        engine.Destroy(fresh->gameObject());
    }
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    Camera* tagged = MakeCamera({0, 0, 0}, {0, 0, 0}, 60);
    engine.RunFrames(1);
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(RenderWorld::Of(engine).cameras.empty());
}

}  // namespace
}  // namespace sky::test
