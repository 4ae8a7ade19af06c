#pragma once
// Settings for a whole branch of the UI at once: fades everything below by alpha (a view fading in or out),
// makes its widgets non-interactable, or lets taps pass through it. Nested groups multiply their alphas, and
// any group that turns off interaction or hits does so for everything below it.
#include "platform/core/Component.h"

namespace sky {

class CanvasGroup final : public Component {
    SKY_TYPE(CanvasGroup)
public:
    float alpha = 1;             // 0..1, multiplies the colours of every graphic below
    bool interactable = true;    // false: buttons and sliders below ignore the pointer
    bool blocksRaycasts = true;  // false: the pointer passes through everything below

    // Whether the groups at and above an object let its widgets take the pointer.
    static bool AllowsInteraction(const Component& widget);
};

}  // namespace sky
