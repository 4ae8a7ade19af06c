#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"

namespace sky {

void Button::AddListener(std::function<void()> listener) {
    // An empty std::function throws when called, so it is dropped here and not in the middle of a
    // press.
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() { listeners_.clear(); }

void Button::Awake() {
    Selectable::Awake();
    const Scene* scene = gameObject()->scene();
    const std::string file = scene ? scene->path : "";
    for (size_t i = 0; i < onClick.size(); ++i)
        onClick[i].Check(file, gameObject()->Path(), "onClick[" + std::to_string(i) + "]");
}

void Button::Press() {
    if (!IsInteractable()) return;
    // Copies: a listener may change the lists (a shop cell rewiring its own button).
    const std::vector<UiCall> calls = onClick;
    const std::vector<std::function<void()>> listeners = listeners_;
    for (const UiCall& call : calls)
        call.Invoke();
    for (const auto& listener : listeners)
        listener();
}

SKY_REGISTER(Button) {
    t.Base<Selectable>();
    t.Field("onClick", &Button::onClick);
    t.Method("Press", &Button::Press);
}

}  // namespace sky
