#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiModule.h"

namespace sky {

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform()->localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Vec3 old = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, old.z});
}

void RectTransform::LayOutOwed() const {
    if (UiModule* ui = gameObject()->engine().GetModule<UiModule>()) ui->LayoutIfOwed();
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 size) {
    CatchUp();
    // The anchors span (rect size - sizeDelta) of the parent; keep that span and change the rest.
    sizeDelta += size - Vec2(rect_.width, rect_.height);
    rect_.width = size.x;
    rect_.height = size.y;
}

UiRect RectTransform::screenRect() const {
    CatchUp();
    Vec2 lo = corners_[0], hi = corners_[0];
    for (const Vec2& c : corners_) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 RectTransform::LocalToScreen(Vec2 local) const {
    CatchUp();
    const Vec4 p = toScreen_ * Vec4(local, 0, 1);
    return {p.x, p.y};
}

Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
    CatchUp();
    // The inverse of the xy part only: UI pieces may be flat in z (a scale of 0 there), which is fine.
    const glm::mat2 a{Vec2(toScreen_[0]), Vec2(toScreen_[1])};
    const float det = glm::determinant(a);
    if (std::abs(det) < 1e-12f) return {std::numeric_limits<float>::quiet_NaN(), 0};  // squashed to a line
    return glm::inverse(a) * (screen - Vec2(toScreen_[3]));
}

void RectTransform::Layout(const UiRect& parent, const Mat4& parentToScreen, const UiClipRect& clip, Canvas* canvas) {
    const Vec2 lo = parent.min() + anchorMin * Vec2(parent.width, parent.height);
    const Vec2 hi = parent.min() + anchorMax * Vec2(parent.width, parent.height);
    const Vec2 size = glm::max(hi - lo + sizeDelta, Vec2(0, 0));
    const Vec2 anchorPoint = lo + (hi - lo) * pivot;
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};

    const Transform* t = transform();
    const Vec3 p = t->localPosition();
    const Mat4 local =
        AffineTRS(Vec3(anchorPoint.x + p.x, anchorPoint.y + p.y, 0), t->localRotation(), t->localScale());
    toScreen_ = AffineProduct(parentToScreen, local);

    const Vec2 local4[4] = {rect_.min(), {rect_.x + size.x, rect_.y}, rect_.max(), {rect_.x, rect_.y + size.y}};
    for (int i = 0; i < 4; ++i)
        corners_[i] = LocalToScreen(local4[i]);
    clip_ = clip;
    canvas_ = canvas;
    laidOut_ = true;
}

SKY_REGISTER(RectTransform) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
}

}  // namespace sky
