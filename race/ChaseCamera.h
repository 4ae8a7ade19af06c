#pragma once
// The race camera: the package's chase camera with the wind streaks in front of it, which start above 10 km/h
// of the player's car, speed up past 30 and again past 80 km/h, and stop when the car slows to 10 or the race
// is not running.
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_ChaseCamera.h"

namespace sky {
class ParticleSystem;
}  // namespace sky

class ChaseCamera : public sky::Vexa_ChaseCamera {
    SKY_TYPE(ChaseCamera)
public:
    void Start() override;
    // The wind effect for the player's car speed `v`, km/h (every frame, after the camera moved).
    void SetWindFX(float v);

    sky::Ref<sky::ParticleSystem> windFX;  // the streaks, made from the game's wind template at start-up
    bool windFXPlaying = false;            // the streaks are on
    float windStartSpeed = 0;              // the streaks' own start speed, units/s
    bool windBoostOnce = false;            // sped up past 30 km/h
    bool windSecondBoost = false;          // sped up past 80 km/h

protected:
    void AfterFollow(float speedKmh) override { SetWindFX(speedKmh); }

private:
    void SetWindSpeed(float factor);
};
