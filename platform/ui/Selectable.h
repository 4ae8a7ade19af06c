#pragma once
// The shared part of interactive widgets (buttons, sliders): whether they take input, and their look in each
// state, a tint of the target graphic (normal, pressed, disabled) and an optional squeeze while pressed.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiPointerHandler.h"

namespace sky {

class Selectable : public Component, public UiPointerHandler {
    SKY_TYPE(Selectable)
public:
    bool interactable = true;    // false: ignores the pointer and shows disabledColor
    Ref<Graphic> targetGraphic;  // tinted by the state; none: the graphic on this object
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1;  // local scale factor of the target while pressed (0.95: a squeeze)

    // Interactable itself, enabled, and not turned off by a canvas group above it.
    bool IsInteractable() const;
    bool pressed() const { return pressed_; }

    // A widget that is not interactable still takes the press (so nothing under it reacts) but ignores it.
    bool HandlesPress() const override { return true; }
    void PointerDown(Vec2 screen) override;
    void PointerUp(Vec2 screen) override;

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    Graphic* Target() const;
    void ApplyLook();

    bool pressed_ = false;
    bool squeezed_ = false;  // the target's scale is currently multiplied by pressedScale
};

}  // namespace sky
