#pragma once
// The on-screen steering wheel: its picture turns with the player's steering, 100 degrees at full lock (against
// the sign of the steering value), and returns upright when the steering is exactly 0.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace sky {
class RectTransform;
}  // namespace sky

class SwerveToWheel : public sky::Component {
    SKY_TYPE(SwerveToWheel)
public:
    void Start() override;
    void Update() override;

    sky::Ref<sky::RectTransform> rt;  // its own UI rectangle

    static constexpr float kFullLockDegrees = 100;
    static constexpr float kFollowRate = 5;  // lerp factor per second
};
