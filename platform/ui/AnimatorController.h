#pragma once
// The state machine an animator runs: named states that each play a clip, parameters (triggers and
// booleans) and transitions between states that fire on parameter conditions or when a state's clip has
// played through. A file under assets/animations/:
//   {"parameters": [{"name": "Blink", "type": "trigger"}, {"name": "Go", "type": "bool", "default": false}],
//    "states": [{"name": "Idle"}, {"name": "Blink", "clip": "animations/blink.json", "speed": 1}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "Any", "to": "Blink", "conditions": [{"parameter": "Blink"}]},
//                    {"from": "Blink", "to": "Idle", "exitTime": 1}]}
// A transition fires when all its conditions hold (a trigger is set, a boolean equals "equals", default true)
// and, if it has an exitTime, once the state has played that many lengths of its clip. "Any" matches every
// state. A trigger is used up by the transition it fires. Transitions are instant.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/ui/AnimationClip.h"

namespace sky {

class AnimatorController final : public Asset {
public:
    struct Parameter {
        std::string name;
        bool trigger;  // false: a boolean
        bool defaultValue;
    };
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;  // may be none: the state holds still
        float speed = 1;
    };
    struct Condition {
        int parameter;  // index into parameters
        bool equals;
    };
    struct Transition {
        int from;  // state index, -1 for any state
        int to;
        std::vector<Condition> conditions;
        float exitTime;  // < 0: none
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    static std::shared_ptr<AnimatorController> LoadAsset(const std::string& relativePath);
    static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& nameForErrors);

    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
};

}  // namespace sky
