#pragma once
// The keyboard twin of the on-screen steering wheel: while "a" is held its picture turns left by 2 degrees a
// frame, while "d" is held right, and otherwise it eases back upright.
#include "platform/core/Component.h"

class RotateObject : public sky::Component {
    SKY_TYPE(RotateObject)
public:
    void Update() override;

    static constexpr float kStepDegrees = 2;  // per frame while a key is held
    static constexpr float kReturnRate = 5;   // lerp factor per second back to upright
};
