#pragma once
// The one driving-input record: the keyboard, the touch controls, the gamepad, the AI driver, the automation
// driver and tests all fill it, so driving works the same whoever drives.
#include <cstdint>

#include "platform/core/Component.h"

namespace sky {

struct Vexa_Inputs {
    SKY_RECORD(Vexa_Inputs)

    float throttleInput = 0;   // 0..1
    float brakeInput = 0;      // 0..1 (pressed at a standstill: reverse)
    float steerInput = 0;      // -1 (left) .. 1 (right)
    float clutchInput = 0;     // 0..1
    float handbrakeInput = 0;  // 0..1
    float boostInput = 0;      // 0..1
    int32_t gearInput = 0;     // gear request, 0 = automatic

    // Each overload sets the leading fields it names and leaves the others as they are.
    void SetInput(float throttle, float brake, float steer);
    void SetInput(float throttle, float brake, float steer, float handbrake);
    void SetInput(float throttle, float brake, float steer, float clutch, float handbrake);
    void SetInput(float throttle, float brake, float steer, float clutch, float handbrake, float boost);
};

}  // namespace sky
