#pragma once
// A view onto the scene. Projection runs on the CPU, so the game's screen-space tags and visibility checks
// work headless exactly as in the window. Viewport coordinates: 0..1 from the bottom-left corner of the
// camera's rectangle; screen coordinates: pixels from the bottom-left corner of the screen (the engine's screenSize);
// the z of a projected point is its distance in front of the camera along the view direction, world units.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Frustum.h"

namespace sky {

class Engine;

class Camera final : public Component {
    SKY_TYPE(Camera)
public:
    enum class ClearFlags : int32_t { Skybox, SolidColor, DepthOnly, Nothing };

    // The engine's first enabled camera tagged "MainCamera", else its first enabled camera; null if none.
    static Camera* main(Engine& engine);
    static Camera* main();  // of the running engine

    float aspect() const;    // width / height of the camera's rectangle on the screen
    int pixelWidth() const;  // size of the camera's rectangle, pixels
    int pixelHeight() const;
    // The matrices are worked out again only when what they come from has changed: a name tag, a visibility
    // check and the renderer each ask for them many times a frame.
    Mat4 worldToCameraMatrix() const { return View().worldToCamera; }  // view space: +x right, +y up, +z forward
    Mat4 projectionMatrix() const { return View().projection; }        // view space to GL clip space (depth -1..1)
    Mat4 viewProjectionMatrix() const { return View().viewProjection; }

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;  // z: distance in front of the camera
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Direction (unit) of the ray from the camera through a screen point, world space.
    Vec3 ScreenPointToRayDirection(const Vec2& screen) const;
    // True when any part of the world box lies inside this camera's view volume.
    bool IsVisible(const Bounds& worldBounds) const;

    void OnEnable() override;
    void OnDisable() override;
    ~Camera() override;

    float fieldOfView = 60;      // vertical field of view, degrees (the game uses 100..140 on a portrait screen)
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000;   // world units
    bool orthographic = false;   // parallel projection instead of perspective
    float orthographicSize = 5;  // half the view height in world units, when orthographic
    ClearFlags clearFlags = ClearFlags::Skybox;     // what fills the pixels no surface covers
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};  // the fill for SolidColor (and without a sky material)
    float depth = 0;                                // cameras draw in increasing depth order
    Vec4 rect{0, 0, 1, 1};                          // x, y, width, height on the screen, 0..1 from the bottom-left
    int32_t cullingMask = -1;                       // bit per layer: which layers this camera draws

private:
    // The camera's matrices and view volume, with the placement and settings they were made from.
    struct ViewCache {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, orthographicSize = 0, aspect = 0;
        bool orthographic = false;
        bool valid = false;
        Mat4 worldToCamera{1.0f}, projection{1.0f}, viewProjection{1.0f};
        Frustum frustum;
    };
    const ViewCache& View() const;
    Mat4 ProjectionFor(float aspect) const;
    Vec2 ScreenPixels() const;  // the screen of this camera's engine, at least 1 x 1

    mutable ViewCache view_;
};

}  // namespace sky
