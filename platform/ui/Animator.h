#pragma once
// Plays an AnimatorController on its object: each frame it follows the first transition whose conditions hold,
// then samples the current state's clip. Triggers stay set until a transition uses them. Game time by default
// (a paused game pauses its animations), real time with unscaledTime.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/AnimatorController.h"

namespace sky {

class Animator final : public Component {
    SKY_TYPE(Animator)
public:
    std::shared_ptr<AnimatorController> controller;
    bool unscaledTime = false;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    // Jumps to a state, from its start.
    void Play(const std::string& state);

    std::string currentState() const;
    float stateTime() const { return time_; }  // seconds in the current state

    void Awake() override;
    void Update() override;

private:
    void Enter(int state);
    bool Holds(const AnimatorController::Transition& t) const;
    void EnsureParameters();

    int state_ = -1;
    float time_ = 0;
    std::vector<bool> values_;                     // per parameter: a trigger is set / a boolean is true
    const AnimatorController* started_ = nullptr;  // the controller the state and values belong to
};

}  // namespace sky
