#pragma once
// Game time, read by components. Scaled time stands still at time scale 0 (and so do physics steps,
// scaled waits and delayed invocations); unscaled time always runs.
#include <cstdint>

namespace sky {

struct TimeState {
    double time = 0;                    // scaled seconds since start
    double unscaledTime = 0;            // real seconds since start
    double fixedTime = 0;               // scaled seconds of physics steps taken
    float deltaTime = 0;                // scaled seconds of this frame
    float unscaledDeltaTime = 0;        // real seconds of this frame
    float smoothDeltaTime = 1.0f / 60;  // a smoothed deltaTime
    float fixedDeltaTime = 0.02f;       // physics step, seconds
    float timeScale = 1;                // 0 stops scaled time
    float maximumDeltaTime = 1.0f / 3;  // cap on scaled time fed to physics in one frame
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

class Time {
public:
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float fixedTime();
    // Inside a physics step this is the fixed step, as physics code expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float smoothDeltaTime();
    static float fixedDeltaTime();
    // Throws std::invalid_argument for a value that is not finite; steps below 0.1 ms are raised to it.
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    // Negative scales stop time (0); throws std::invalid_argument for a scale that is not finite.
    static void SetTimeScale(float scale);
    static int64_t frameCount();
    static float realtimeSinceStartup() { return unscaledTime(); }
};

}  // namespace sky
