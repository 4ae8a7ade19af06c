#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"

namespace sky {

float Slider::Clamped(float v) const {
    // The limits may be given in either order, while std::clamp needs them sorted.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return Clamped(value_); }

void Slider::SetValue(float v) {
    const float before = value();
    value_ = Clamped(v);
    if (value_ == before) return;
    const auto listeners = listeners_;
    for (auto& l : listeners)
        l(value_);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A descending one works: from 10 to 0, a value of 7
    // gives -3 / -10 = 0.3.
    if (maxValue == minValue) return 0;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

void Slider::AddListener(std::function<void(float)> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}
void Slider::RemoveAllListeners() { listeners_.clear(); }

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo(0, 0), hi(1, 1);
        // At 0.3 a reversed fill spans 0.7 to 1, a forward one 0 to 0.3.
        if (reversed()) lo[a] = 1 - n;
        else hi[a] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo(0, 0), hi(1, 1);
        // Equal anchors on the sliding axis leave the handle's length there to its sizeDelta;
        // across it, the handle stretches with its parent.
        lo[a] = hi[a] = reversed() ? 1 - n : n;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // Along the rectangle the fill moves in: the fill's parent (its track), else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* fill = fillRect.get(); fill && fill->transform()->parent())
        track = fill->transform()->parent()->GetComponent<RectTransform>();
    // Tried only when the fill gave no track.
    if (RectTransform* handle = handleRect.get(); !track && handle && handle->transform()->parent())
        track = handle->transform()->parent()->GetComponent<RectTransform>();
    if (!track) track = GetComponent<RectTransform>();
    if (!track || !track->laidOut()) return;
    const Vec2 local = track->ScreenToLocal(screen);
    if (std::isnan(local.x)) return;
    const UiRect& r = track->rect();
    const int a = axis();
    const float extent = a == 0 ? r.width : r.height;
    if (extent <= 0) return;
    float n = (local[a] - r.min()[a]) / extent;
    // Undoes the mirroring of UpdateVisuals, so the handle lands under the pointer.
    if (reversed()) n = 1 - n;
    SetNormalizedValue(n);
}

void Slider::PointerDown(Vec2 screen) {
    Selectable::PointerDown(screen);
    if (IsInteractable()) SetFromPointer(screen);
}

void Slider::Drag(Vec2 screen, Vec2) {
    if (IsInteractable()) SetFromPointer(screen);
}

SKY_REGISTER(Slider) {
    t.Base<Selectable>();
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Property("value", &Slider::value, &Slider::SetRawValue);
}

}  // namespace sky
