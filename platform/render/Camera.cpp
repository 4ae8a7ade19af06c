#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderWorld.h"

namespace sky {

SKY_REGISTER(Camera) {
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClipPlane", &Camera::nearClipPlane);
    t.Field("farClipPlane", &Camera::farClipPlane);
    t.Field("orthographic", &Camera::orthographic);
    t.Field("orthographicSize", &Camera::orthographicSize);
    t.Field("clearFlags", &Camera::clearFlags);
    t.Field("backgroundColor", &Camera::backgroundColor);
    t.Field("depth", &Camera::depth);
    t.Field("rect", &Camera::rect);
    t.Field("cullingMask", &Camera::cullingMask);
}

Camera* Camera::main() { return main(Engine::Current()); }

Camera* Camera::main(Engine& engine) {
    const std::vector<Camera*>& cameras = RenderWorld::Of(engine).cameras;
    for (Camera* c : cameras)
        if (c->CompareTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

Vec2 Camera::ScreenPixels() const {
    const Vec2 s = gameObject()->engine().screenSize();
    return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

void Camera::OnEnable() { RenderWorld::Enable(RenderWorld::Of(gameObject()->engine()).cameras, this); }
void Camera::OnDisable() { RenderWorld::Disable(RenderWorld::Of(gameObject()->engine()).cameras, this); }
Camera::~Camera() {
    if (RenderWorld* w = RenderWorld::Existing(*this)) RenderWorld::Disable(w->cameras, this);
}

// rect.z is the fraction of the screen width covered: 0.5 of 1920 pixels gives 960. The minimum of
// 1 keeps aspect() finite.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(ScreenPixels().x * rect.z))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(ScreenPixels().y * rect.w))); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

const Camera::ViewCache& Camera::View() const {
    const Transform* t = transform();
    const Vec3 position = t->position();
    const Quat rotation = t->rotation();
    const float aspectNow = aspect();
    ViewCache& v = view_;
    const bool placed = v.valid && v.position == position && v.rotation == rotation;
    const bool shaped = v.valid && v.fieldOfView == fieldOfView && v.nearClipPlane == nearClipPlane &&
                        v.farClipPlane == farClipPlane && v.orthographic == orthographic &&
                        v.orthographicSize == orthographicSize && v.aspect == aspectNow;
    if (placed && shaped) return v;
    if (!placed) {
        v.position = position;
        v.rotation = rotation;
        v.worldToCamera = glm::inverse(glm::translate(Mat4(1), position) * glm::mat4_cast(rotation));
    }
    if (!shaped) {
        v.fieldOfView = fieldOfView;
        v.nearClipPlane = nearClipPlane;
        v.farClipPlane = farClipPlane;
        v.orthographic = orthographic;
        v.orthographicSize = orthographicSize;
        v.aspect = aspectNow;
        v.projection = ProjectionFor(aspectNow);
    }
    v.valid = true;
    v.viewProjection = v.projection * v.worldToCamera;
    v.frustum = Frustum::FromMatrix(v.viewProjection);
    return v;
}

Mat4 Camera::ProjectionFor(float aspectRatio) const {
    const float nearZ = std::max(nearClipPlane, 1e-4f);
    const float farZ = std::max(farClipPlane, nearZ + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspectRatio;
        return glm::orthoLH_NO(-w, w, -h, h, nearZ, farZ);
    }
    const float fov = glm::radians(std::clamp(fieldOfView, 1e-2f, 179.0f));
    return glm::perspectiveLH_NO(fov, aspectRatio, nearZ, farZ);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const ViewCache& v = View();
    const Vec4 view = v.worldToCamera * Vec4(world, 1);
    const Vec4 clip = v.projection * view;
    float w = clip.w;
    if (std::fabs(w) < 1e-7f) w = w < 0 ? -1e-7f : 1e-7f;  // a point in the camera's own plane
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 v = WorldToViewportPoint(world);
    const Vec2 screen = ScreenPixels();
    // The rect's corner is added in full-screen pixels, since the viewport covers only part of the
    // screen.
    return {rect.x * screen.x + v.x * float(pixelWidth()), rect.y * screen.y + v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const float nx = viewport.x * 2 - 1, ny = viewport.y * 2 - 1;
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, viewport.z};
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Half the view's height at depth z is z * tan(fov / 2). With a 90 degree field of view
        // and depth 10, viewport y = 1 lies 10 units above the axis and y = 0.5 on it.
        view = {nx * viewport.z * t * aspect(), ny * viewport.z * t, viewport.z};
    }
    return transform()->position() + transform()->rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    const Vec2 s = ScreenPixels();
    return ViewportToWorldPoint(
        {(screen.x - rect.x * s.x) / float(pixelWidth()), (screen.y - rect.y * s.y) / float(pixelHeight()), screen.z});
}

Vec3 Camera::ScreenPointToRayDirection(const Vec2& screen) const {
    if (orthographic) return transform()->forward();
    // Depth 1 is arbitrary: in perspective, every positive depth under a pixel lies on the same
    // ray from the camera.
    return glm::normalize(ScreenToWorldPoint({screen.x, screen.y, 1}) - transform()->position());
}

bool Camera::IsVisible(const Bounds& worldBounds) const { return View().frustum.Intersects(worldBounds); }

}  // namespace sky
