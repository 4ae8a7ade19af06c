#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiModule.h"

namespace sky {
namespace {

// The content's rectangle in the viewport's space for a given anchored position of the content.
UiRect ContentIn(const RectTransform& view, const RectTransform& content, Vec2 anchored) {
    // Works the place out from the anchors rather than from the content's laid-out corners, so a
    // position not yet applied can be tested. Anchors are taken as fractions of the view's
    // rectangle. With a view from -200 to 200, top anchors, a top pivot, no offset and a height of
    // 1000, the content spans -800 to 200 and the top edges meet.
    const UiRect& v = view.rect();
    const Vec2 size(v.width, v.height);
    const Vec2 lo = v.min() + content.anchorMin * size;
    const Vec2 hi = v.min() + content.anchorMax * size;
    const Vec2 pivotAt = lo + (hi - lo) * content.pivot + anchored;
    const UiRect& c = content.rect();
    const Vec3 s = content.transform()->localScale();
    return {pivotAt.x + c.x * s.x, pivotAt.y + c.y * s.y, c.width * s.x, c.height * s.y};
}

// A critically damped spring toward target (the smooth approach of the elastic edge).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps the division below finite. The spring reads and updates speed, so the caller
    // must keep it between frames. From rest 100 units away, a smoothTime of 0.1 and a dt of 0.02
    // give x = 0.4 and a factor near 0.67, leaving about 93.8 units to go.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    return target + (change + temp) * exp;
}

}  // namespace

RectTransform* ScrollRect::viewportRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

// The result is a correction to add, not a distance: a view starting at 0 with larger content
// starting at 20 gives -20. An axis that does not scroll gives 0, as does a missing view or
// content.
Vec2 ScrollRect::Overshoot(Vec2 anchored) const {
    const RectTransform* view = viewportRect();
    const RectTransform* c = content.get();
    if (!view || !c) return {0, 0};
    const UiRect v = view->rect();
    const UiRect r = ContentIn(*view, *c, anchored);
    Vec2 out{0, 0};
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        const float vMin = v.min()[a], vMax = v.max()[a], cMin = r.min()[a], cMax = r.max()[a];
        if (cMax - cMin <= vMax - vMin) {
            // Content smaller than the view rests at the start: the left edge, or the top.
            out[a] = a == 0 ? vMin - cMin : vMax - cMax;
        } else if (cMin > vMin) {
            // Content larger than the view can leave a gap at one edge at most, so testing the two
            // edges in turn is enough.
            out[a] = vMin - cMin;
        } else if (cMax < vMax) {
            out[a] = vMax - cMax;
        }
    }
    return out;
}

// The result nears viewSize without reaching it and keeps the sign of the input. An overshoot of
// 100 in a view of 500 gives (1 - 1 / 1.11) * 500, about 49.5.
float ScrollRect::RubberBand(float overshoot, float viewSize) const {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::abs(overshoot) * 0.55f / viewSize + 1)) * viewSize * (overshoot < 0 ? -1.0f : 1.0f);
}

Vec2 ScrollRect::ToCanvasUnits(Vec2 screenDelta) const {
    const RectTransform* view = viewportRect();
    const Canvas* canvas = view ? view->canvas() : nullptr;
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1;
    return screenDelta / scale;
}

// x is measured from the left edges and y from the top edges. Content 1000 high in a view of 400,
// with its top 300 above the view's, gives 300 / 600 = 0.5. An axis where the content fits stays
// 0, which also avoids dividing by zero.
Vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* view = viewportRect();
    const RectTransform* c = content.get();
    if (!view || !c) return {0, 0};
    const UiRect v = view->rect();
    const UiRect r = ContentIn(*view, *c, c->anchoredPosition());
    Vec2 out{0, 0};
    if (r.width > v.width) out.x = std::clamp((v.x - r.x) / (r.width - v.width), 0.0f, 1.0f);
    if (r.height > v.height) out.y = std::clamp((r.max().y - v.max().y) / (r.height - v.height), 0.0f, 1.0f);
    return out;
}

void ScrollRect::BeginDrag(Vec2) {
    RectTransform* c = content.get();
    if (!c) return;
    dragging_ = true;
    // Catching gliding content stops it at once.
    velocity_ = {0, 0};
    dragStartContent_ = c->anchoredPosition();
    lastDragPosition_ = dragStartContent_;
    dragTotal_ = {0, 0};
}

void ScrollRect::Drag(Vec2, Vec2 delta) {
    RectTransform* c = content.get();
    if (!c || !dragging_) return;
    dragTotal_ += ToCanvasUnits(delta);
    // Built from the start position, not the current one, which may already hold an edge
    // correction. Adding to the current one would apply the resistance again at each event, and
    // moving the pointer back would not retrace the path.
    Vec2 target = dragStartContent_ + dragTotal_;
    if (!horizontal) target.x = c->anchoredPosition().x;
    if (!vertical) target.y = c->anchoredPosition().y;
    const Vec2 offset = Overshoot(target);
    if (movementType == MovementType::Clamped) {
        target += offset;
    } else if (movementType == MovementType::Elastic) {
        const UiRect v = viewportRect()->rect();
        // Pulled past an edge, the content follows ever more reluctantly.
        if (offset.x != 0) target.x += offset.x - RubberBand(offset.x, v.width);
        // The offset alone would put the content on the edge; taking the band off leaves it that
        // far outside. An offset of -100 in a view of 500 moves the target by about -50.5, so 49.5
        // of the pull stays visible.
        if (offset.y != 0) target.y += offset.y - RubberBand(offset.y, v.height);
    }
    c->SetAnchoredPosition(target);
}

// velocity_ is left alone, since LateUpdate glides on with it.
void ScrollRect::EndDrag(Vec2) { dragging_ = false; }

// Its late step reads the rectangles every frame: the UI is laid out at each frame's start, as when drawn.
void ScrollRect::OnEnable() { UiModule::Of(gameObject()->engine()).AddFrameReader(); }

void ScrollRect::OnDisable() {
    if (auto* ui = gameObject()->engine().GetModule<UiModule>()) ui->RemoveFrameReader();
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // Guards the division by dt below.
    if (dt <= 0) return;
    Vec2 pos = c->anchoredPosition();
    if (dragging_) {
        // The speed the finger gives, smoothed over a few frames, is what the content keeps on release.
        const Vec2 now = (pos - lastDragPosition_) / dt;
        // The weight grows with frame time, about 0.17 at 60 frames per second, and is capped at 1
        // so a long frame cannot carry the result beyond the new speed.
        velocity_ = velocity_ + (now - velocity_) * std::min(1.0f, dt * 10);
        lastDragPosition_ = pos;
        return;
    }
    const Vec2 offset = Overshoot(pos);
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
            velocity_[a] = 0;
            continue;
        }
        if (movementType == MovementType::Elastic && offset[a] != 0) {
            // The spring starts from the current velocity_, so release speed carries into the
            // return.
            pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], velocity_[a], elasticity, dt);
            if (std::abs(velocity_[a]) < 1 && std::abs(offset[a]) < 0.5f) {
                pos[a] += offset[a];
                velocity_[a] = 0;
            }
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: with 0.135, a
            // speed of 1000 falls to 135 after one second. Below 1 unit per second it is cut to 0,
            // as the decay alone would only approach it.
            velocity_[a] *= std::pow(decelerationRate, dt);
            if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
            pos[a] += velocity_[a] * dt;
        } else {
            velocity_[a] = 0;
        }
    }
    if (movementType == MovementType::Clamped) {
        // Tested after the move, so a glide ends on the edge within the same frame and loses its
        // speed on that axis only.
        const Vec2 fix = Overshoot(pos);
        pos += fix;
        if (fix.x != 0) velocity_.x = 0;
        if (fix.y != 0) velocity_.y = 0;
    }
    if (pos != c->anchoredPosition()) c->SetAnchoredPosition(pos);
}

SKY_REGISTER(ScrollRect) {
    t.Field("content", &ScrollRect::content);
    t.Field("viewport", &ScrollRect::viewport);
    t.Field("horizontal", &ScrollRect::horizontal);
    t.Field("vertical", &ScrollRect::vertical);
    t.Field("movementType", &ScrollRect::movementType);
    t.Field("elasticity", &ScrollRect::elasticity);
    t.Field("inertia", &ScrollRect::inertia);
    t.Field("decelerationRate", &ScrollRect::decelerationRate);
}

}  // namespace sky
