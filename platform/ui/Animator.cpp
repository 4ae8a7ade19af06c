#include "platform/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Time.h"

namespace sky {

// A controller given (or changed) after creation starts from its default state and parameter values.
void Animator::EnsureParameters() {
    if (!controller || controller.get() == started_) return;
    started_ = controller.get();
    values_.clear();
    for (auto& p : controller->parameters)
        values_.push_back(!p.trigger && p.defaultValue);
    Enter(controller->defaultState);
}

void Animator::Awake() { EnsureParameters(); }

void Animator::SetTrigger(const std::string& name) {
    EnsureParameters();
    const int p = controller ? controller->FindParameter(name) : -1;
    if (p < 0) {
        Log::Info("Animator on " + gameObject()->Path() + " has no parameter " + name);
        return;
    }
    values_[size_t(p)] = true;
}

void Animator::ResetTrigger(const std::string& name) {
    EnsureParameters();
    const int p = controller ? controller->FindParameter(name) : -1;
    if (p >= 0 && controller->parameters[size_t(p)].trigger) values_[size_t(p)] = false;
}

void Animator::SetBool(const std::string& name, bool value) {
    EnsureParameters();
    const int p = controller ? controller->FindParameter(name) : -1;
    if (p < 0) {
        Log::Info("Animator on " + gameObject()->Path() + " has no parameter " + name);
        return;
    }
    values_[size_t(p)] = value;
}

bool Animator::GetBool(const std::string& name) const {
    const int p = controller ? controller->FindParameter(name) : -1;
    // Being const, this does not call EnsureParameters; before the first start values_ is empty
    // and the answer is false.
    return p >= 0 && size_t(p) < values_.size() && values_[size_t(p)];
}

void Animator::Play(const std::string& state) {
    EnsureParameters();
    const int s = controller ? controller->FindState(state) : -1;
    if (s >= 0) Enter(s);
}

std::string Animator::currentState() const {
    return controller && state_ >= 0 ? controller->states[size_t(state_)].name : std::string();
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    if (const auto& clip = controller->states[size_t(state)].clip) clip->Sample(*gameObject(), 0);
}

bool Animator::Holds(const AnimatorController::Transition& t) const {
    if (t.from >= 0 && t.from != state_) return false;
    // From any state back into the current one only on a trigger: a boolean that stays true would restart
    // the state every frame.
    if (t.from < 0 && t.to == state_) {
        bool triggered = false;
        for (const auto& c : t.conditions)
            triggered |= controller->parameters[size_t(c.parameter)].trigger;
        if (!triggered) return false;
    }
    for (const auto& c : t.conditions)
        if (values_[size_t(c.parameter)] != c.equals) return false;
    if (t.exitTime >= 0) {
        const auto& clip = controller->states[size_t(state_)].clip;
        const float length = clip ? clip->length : 0;
        if (time_ < t.exitTime * length) return false;
    }
    return true;
}

void Animator::Update() {
    EnsureParameters();
    if (!controller || state_ < 0) return;
    time_ += (unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * controller->states[size_t(state_)].speed;
    // One transition a frame, the first that holds, as authored.
    for (const auto& t : controller->transitions) {
        if (!Holds(t)) continue;
        // Only this transition's triggers are used up; booleans keep their value, and other
        // triggers wait for a transition of their own.
        for (const auto& c : t.conditions)
            if (controller->parameters[size_t(c.parameter)].trigger) values_[size_t(c.parameter)] = false;
        // The state being left shows where it got to (its last frame, when it played through).
        if (const auto& clip = controller->states[size_t(state_)].clip; clip && !clip->loop)
            clip->Sample(*gameObject(), std::min(time_, clip->length));
        Enter(t.to);
        return;
    }
    const auto& clip = controller->states[size_t(state_)].clip;
    if (!clip) return;
    float t = time_;
    // Wraps by remainder: time_ 1.0 in a loop of 0.4 s shows 0.2. Without a loop, the limit below
    // holds the last frame.
    if (clip->loop && clip->length > 0) t = std::fmod(time_, clip->length);
    clip->Sample(*gameObject(), std::min(t, clip->length));
}

SKY_REGISTER(Animator) {
    t.Field("controller", &Animator::controller);
    t.Field("unscaledTime", &Animator::unscaledTime);
    t.Method("SetTrigger", &Animator::SetTrigger);
    t.Method("SetBool", &Animator::SetBool);
    t.Method("Play", &Animator::Play);
}

}  // namespace sky
