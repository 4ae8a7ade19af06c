#pragma once
// A scroll view: dragging moves its content object inside the viewport (which clips it); on release the
// content glides on and slows down (inertia), and it is kept within its bounds, springing back if pulled past
// an edge (elastic) or stopped at it (clamped). Times are real time, so a paused game still scrolls.
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPointerHandler.h"

namespace sky {

class ScrollRect final : public Component, public UiPointerHandler {
    SKY_TYPE(ScrollRect)
public:
    enum class MovementType : int32_t { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;   // the moving object; its children are the list
    Ref<RectTransform> viewport;  // the visible window; none: this object
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back, roughly
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed left after one second

    Vec2 velocity() const { return velocity_; }  // canvas units per second
    // Scroll position: 0 at the start (top / left), 1 at the end; as of the last layout.
    Vec2 normalizedPosition() const;
    void StopMovement() { velocity_ = {0, 0}; }

    RectTransform* viewportRect() const;

    bool HandlesDrag() const override { return isActiveAndEnabled() && content; }
    void BeginDrag(Vec2 screen) override;
    void Drag(Vec2 screen, Vec2 delta) override;
    void EndDrag(Vec2 screen) override;

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // How far the content lies outside the viewport on each axis (0 inside), canvas units.
    Vec2 Overshoot(Vec2 offset) const;
    Vec2 ToCanvasUnits(Vec2 screenDelta) const;
    float RubberBand(float overshoot, float viewSize) const;

    bool dragging_ = false;
    Vec2 velocity_{0, 0};
    Vec2 dragStartContent_{0, 0};  // content's anchored position when the drag began
    Vec2 dragTotal_{0, 0};         // pointer travel since, canvas units
    Vec2 lastDragPosition_{0, 0};  // content position at the previous frame of the drag
};

}  // namespace sky
