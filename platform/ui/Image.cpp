#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMesh.h"

namespace sky {

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    // Bringing the anchors together leaves them no span, so sizeDelta alone becomes the size.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = sprite->size();
}

void Image::Draw(UiDrawList& list, float alpha) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Color c = Modulated(color, alpha);
    if (!sprite) {
        const UiRect& r = rt->rect();
        AddLocalQuad(list, *rt, nullptr, r.min(), r.max(), {0, 0}, {1, 1}, c);
        return;
    }
    switch (imageType) {
    case ImageType::Simple: DrawSimple(list, *rt, c); break;
    case ImageType::Sliced: sprite->hasBorder() ? DrawSliced(list, *rt, c) : DrawSimple(list, *rt, c); break;
    case ImageType::Filled: DrawFilled(list, *rt, c); break;
    }
}

void Image::DrawSimple(UiDrawList& list, const RectTransform& rt, const Color& c) {
    UiRect r = rt.rect();
    const Vec2 size = sprite->size();
    if (preserveAspect && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0) {
        // Fit inside, centred on the pivot's share of the free space, as the rectangle's pivot places it.
        const float s = std::min(r.width / size.x, r.height / size.y);
        const Vec2 fit = size * s;
        const Vec2 pivot = rt.pivot;
        r = {r.x + (r.width - fit.x) * pivot.x, r.y + (r.height - fit.y) * pivot.y, fit.x, fit.y};
    }
    // A large picture that is mostly see-through (the steering wheel) goes as the parts that show. Where the
    // picture's cells would span few pixels on screen, the edges of the many small quads cost the rasterizer
    // more than the see-through pixels they leave out.
    constexpr float kHullFromCellPixels = 16;
    const Vec2 scale(size.x > 0 ? r.width / size.x : 0, size.y > 0 ? r.height / size.y : 0);
    const Vec2 origin = rt.LocalToScreen(r.min());
    const float cellX = glm::length(rt.LocalToScreen(r.min() + Vec2(SpriteHull::kCell * scale.x, 0)) - origin);
    const float cellY = glm::length(rt.LocalToScreen(r.min() + Vec2(0, SpriteHull::kCell * scale.y)) - origin);
    if (std::min(cellX, cellY) >= kHullFromCellPixels) {
        const SpriteHull& hull = sprite->hull();
        if (!hull.rects.empty()) {
            for (const SpriteHull::Rect& part : hull.rects)
                AddLocalQuad(list, rt, sprite->texture.get(), r.min() + part.lo * scale, r.min() + part.hi * scale,
                             sprite->Uv(part.lo), sprite->Uv(part.hi), c);
            return;
        }
    }
    AddLocalQuad(list, rt, sprite->texture.get(), r.min(), r.max(), sprite->Uv({0, 0}), sprite->Uv(size), c);
}

void Image::DrawSliced(UiDrawList& list, const RectTransform& rt, const Color& c) {
    const UiRect& r = rt.rect();
    const Vec2 size = sprite->size();
    Vec4 b = sprite->border;  // left, bottom, right, top
    // Borders wider than the rectangle shrink together, so the corners still meet.
    const float sx = (b.x + b.z) > r.width && (b.x + b.z) > 0 ? r.width / (b.x + b.z) : 1;
    // Bottom and top borders of 30 each in a rectangle 40 high scale by 40/60, so they take 20
    // units each and meet in the middle.
    const float sy = (b.y + b.w) > r.height && (b.y + b.w) > 0 ? r.height / (b.y + b.w) : 1;
    const float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
    // The cuts in the sprite stay at full border size even when the drawn borders shrink, so the
    // corners are scaled down and not cropped.
    const float us[4] = {0, b.x, size.x - b.z, size.x};  // sprite pixels
    const float vs[4] = {0, b.y, size.y - b.w, size.y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            AddLocalQuad(list, rt, sprite->texture.get(), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]},
                         sprite->Uv({us[i], vs[j]}), sprite->Uv({us[i + 1], vs[j + 1]}), c);
        }
}

void Image::DrawFilled(UiDrawList& list, const RectTransform& rt, const Color& c) {
    const UiRect& r = rt.rect();
    const Vec2 size = sprite->size();
    const float f = std::clamp(fillAmount, 0.0f, 1.0f);
    Vec2 lo = r.min(), hi = r.max();
    Vec2 slo{0, 0}, shi = size;  // the part of the sprite shown, sprite pixels
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float extent = hi[axis] - lo[axis];
    // The sprite is cropped along with the rectangle, so the picture is uncovered and not
    // squeezed. At 0.25, a rectangle from -100 to 100 ends at -50 and shows the first quarter of
    // the sprite.
    if (fillOrigin == 0) {
        hi[axis] = lo[axis] + extent * f;
        shi[axis] = size[axis] * f;
    } else {
        // From the far end the start moves instead: at 0.25 a sprite 64 pixels wide is shown from
        // pixel 48 on.
        lo[axis] = hi[axis] - extent * f;
        slo[axis] = size[axis] * (1 - f);
    }
    AddLocalQuad(list, rt, sprite->texture.get(), lo, hi, sprite->Uv(slo), sprite->Uv(shi), c);
}

SKY_REGISTER(Image) {
    t.Base<Graphic>();
    t.Field("sprite", &Image::sprite);
    t.Field("imageType", &Image::imageType);
    t.Field("preserveAspect", &Image::preserveAspect);
    t.Field("fillCenter", &Image::fillCenter);
    t.Field("fillMethod", &Image::fillMethod);
    t.Field("fillOrigin", &Image::fillOrigin);
    t.Field("fillAmount", &Image::fillAmount);
    t.Method("SetNativeSize", &Image::SetNativeSize);
}

}  // namespace sky
