#pragma once
// The needle of the start turbo gauge (on the needle's UI image; angles in degrees about the screen's z axis).
// Before "GO!" each tap swings the needle further round and it sinks back toward rest between taps; if the
// needle stands inside the window when the race starts, the player's car gets the start boost. From "GO!" on
// the needle is frozen, so the answer of IsTurboActive holds for the whole race.
#include "platform/core/Component.h"

class TurboGaugeTapper : public sky::Component {
    SKY_TYPE(TurboGaugeTapper)
public:
    void Start() override;
    void Update() override;

    // The needle is inside the window: MIN_WIN_TURBO < |turbo| < MAX_WIN_TURBO, both bounds excluded.
    bool IsTurboActive() const;

    float default_zRot = -50;   // rest angle of the needle
    float current_zRot = -50;   // target angle, moved by taps and by the sink back (default_zRot at start-up)
    float turbo = 0;            // shown angle, following current_zRot smoothly
    float MIN_WIN_TURBO = 136;  // lower bound of the window (absolute angle)
    float MAX_WIN_TURBO = 181;  // upper bound of the window (absolute angle)

    static constexpr float kTapSwing = 35;      // each tap lowers the target this much
    static constexpr float kTapLimit = -220;    // taps are ignored once the needle is below this
    static constexpr float kSinkStep = 10;      // the target rises this much ...
    static constexpr int kSinkEveryFrames = 5;  // ... on every frame whose number divides by this
    static constexpr float kFollowRate = 5;     // the needle's lerp factor per second
};
