#pragma once
// A slider: a value between minValue and maxValue (whole numbers if asked), shown by a fill rectangle that
// grows from the start edge and a handle at the value's place. Setting the value clamps it to the range and
// rounds it when wholeNumbers is on; dragging along it sets the value from the pointer. The fill and handle
// anchors are set from the value at every layout.
#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace sky {

class Slider final : public Selectable {
    SKY_TYPE(Slider)
public:
    enum class Direction : int32_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;    // stretched from the start edge to the value; may be absent
    Ref<RectTransform> handleRect;  // placed at the value; may be absent
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    // The value, always within the range (and whole if asked), however the range was changed since.
    float value() const;
    void SetValue(float v);
    // Stores the value as given, without listeners; reading clamps it. Authored data uses this, so the order
    // of the range and value fields in a file does not matter.
    void SetRawValue(float v) { value_ = v; }
    // The value as a fraction of the range, 0..1.
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // Called with the new value whenever it changes (by code or by the pointer).
    void AddListener(std::function<void(float)> listener);
    void RemoveAllListeners();

    // Sets the fill and handle anchors; called by the layout before the children are placed.
    void UpdateVisuals();

    bool HandlesDrag() const override { return true; }
    void PointerDown(Vec2 screen) override;
    void Drag(Vec2 screen, Vec2 delta) override;

private:
    float Clamped(float v) const;
    void SetFromPointer(Vec2 screen);
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }

    float value_ = 0;
    std::vector<std::function<void(float)>> listeners_;
};

}  // namespace sky
