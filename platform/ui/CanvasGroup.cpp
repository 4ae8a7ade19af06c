/*
 * Decides whether a widget may take the pointer by walking from its own object up to the root. One
 * enabled group with interactable off is enough to refuse.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"

namespace sky {

bool CanvasGroup::AllowsInteraction(const Component& widget) {
    for (const Transform* t = widget.transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

SKY_REGISTER(CanvasGroup) {
    t.Field("alpha", &CanvasGroup::alpha);
    t.Field("interactable", &CanvasGroup::interactable);
    t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

}  // namespace sky
