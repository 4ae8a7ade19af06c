#include "race/TouchBrakeRule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace {
constexpr float kSteerThreshold = 0.2f;  // steering beyond this brakes inside a zone
constexpr float kThrottleCostPerSteer = 2.5f;
constexpr float kMinThrottle = 0.2f;
constexpr float kBrakePerSteer = 0.5f;
}  // namespace

void TouchBrakeRule(sky::Vexa_Inputs& out, const sky::Vexa_InputManager::TouchControls& touch,
                    bool isSpecialBreakControlActive) {
    const float s = touch.steer;
    const bool braking = isSpecialBreakControlActive && std::abs(s) > kSteerThreshold;
    if (braking) {
        out.throttleInput = std::clamp(touch.throttle - std::abs(kThrottleCostPerSteer * s), kMinThrottle, 1.0f);
        sky::Log::Info("Throttle: " + std::to_string(out.throttleInput));
        out.brakeInput = std::abs(kBrakePerSteer * s);
    } else {
        out.throttleInput = touch.throttle;
        out.brakeInput = touch.brake;
    }
    out.steerInput = s;
    out.boostInput = touch.boost;
}
