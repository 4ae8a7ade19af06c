/*
 * Tracks whether a widget is held down and turns that, with its interactable state, into a tint
 * and scale on a target graphic. Pointer events and disabling change pressed_ and then call
 * ApplyLook, which LateUpdate also runs to pick up changes made elsewhere.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace sky {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*this);
}

Graphic* Selectable::Target() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    ApplyLook();
}

void Selectable::PointerDown(Vec2) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyLook();
}

void Selectable::PointerUp(Vec2) {
    pressed_ = false;
    ApplyLook();
}

// Clearing pressed_ first lets ApplyLook undo a squeeze that a release might never end.
void Selectable::OnDisable() {
    pressed_ = false;
    ApplyLook();
}

// The look follows interactable, which the game sets directly.
void Selectable::LateUpdate() { ApplyLook(); }

void Selectable::ApplyLook() {
    Graphic* g = Target();
    if (!g) return;
    const bool down = pressed_ && IsInteractable();
    g->SetStateTint(!IsInteractable() ? disabledColor : down ? pressedColor : normalColor);
    // Scale is multiplied only when the held state changes, or it would shrink every frame. Going
    // down by 0.95 and up by 1 / 0.95 keeps scaling done by others.
    if (down != squeezed_ && pressedScale != 1 && pressedScale > 0) {
        Transform* t = g->transform();
        t->SetLocalScale(t->localScale() * (down ? pressedScale : 1 / pressedScale));
        squeezed_ = down;
    }
}

SKY_REGISTER(Selectable) {
    t.Field("interactable", &Selectable::interactable);
    t.Field("targetGraphic", &Selectable::targetGraphic);
    t.Field("normalColor", &Selectable::normalColor);
    t.Field("pressedColor", &Selectable::pressedColor);
    t.Field("disabledColor", &Selectable::disabledColor);
    t.Field("pressedScale", &Selectable::pressedScale);
}

}  // namespace sky
