#pragma once
// A button: a tap (press and release over it) while interactable runs its authored bindings, then the
// listeners added in code, in the order they were added.
#include <functional>
#include <vector>

#include "platform/ui/Selectable.h"
#include "platform/ui/UiCall.h"

namespace sky {

class Button final : public Selectable {
    SKY_TYPE(Button)
public:
    std::vector<UiCall> onClick;  // authored bindings, run first

    // Listeners added in code (the authored bindings stay).
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    int listenerCount() const { return int(listeners_.size()); }

    // What a tap does: bindings then listeners, if interactable. Tests and the automation driver may call it.
    void Press();

    void Click() override { Press(); }
    void Awake() override;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace sky
