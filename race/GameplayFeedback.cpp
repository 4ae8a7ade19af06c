#include "race/GameplayFeedback.h"

#include "platform/core/DataError.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

SKY_REGISTER(GameplayFeedback) {
    t.Field("label", &GameplayFeedback::label);
    t.Method("Show", &GameplayFeedback::Show);
    t.Method("Reset", &GameplayFeedback::Reset);
}

void GameplayFeedback::Awake() {
    const char* fault = nullptr;
    if (!label) fault = "the gameplay feedback needs its message label";
    else if (transform()->IsChildOf(label->transform()))
        fault = "the gameplay feedback cannot sit on or under the label it hides (its timer would stop with it)";
    if (!fault) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "label", fault);
}

void GameplayFeedback::Show(const std::string& message, float duration) {
    if (!label) return;
    label->text = message;
    if (pending_) StopCoroutine(pending_);
    pending_ = StartCoroutine(Feedback(duration));
}

void GameplayFeedback::Reset() {
    if (pending_) StopCoroutine(pending_);
    pending_ = {};
    if (!label) return;
    label->text = " ";
    label->gameObject()->SetActive(false);
}

sky::Coroutine GameplayFeedback::Feedback(float duration) {
    label->gameObject()->SetActive(true);
    co_await sky::WaitForSeconds(duration);
    pending_ = {};
    Reset();
}
