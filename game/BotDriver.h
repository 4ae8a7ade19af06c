#pragma once
// The autoplay bot's hands on the wheel: an input source for the player's car that drives it as a player
// would, by looking at the road ahead. It follows the track's waypoint line (cutting corners where the road
// allows), slows for the bends it sees coming, steers into AI cars close ahead to shove them, and backs out
// when it is stuck against something. It never touches the AI driver: it gives the player's controls' values.
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_InputSource.h"

class AIDriver;
namespace sky {
class WaypointContainer;
}  // namespace sky

class BotDriver final : public sky::Vexa_InputSource {
public:
    sky::Vexa_Inputs ReadInputs(sky::Vexa_CarController& car, float dt) override;

    // ---- tuning ----
    float lateralGrip = 9.5f;      // sideways acceleration the bot dares in a bend, m/s^2
    float braking = 9;             // deceleration it counts on when braking for a bend, m/s^2
    float lookAheadBase = 9;       // the steering aims this far along the line, metres...
    float lookAheadPerMs = 0.55f;  // ... and this much further per m/s of speed
    float shoveRange = 22;         // AI cars this close ahead are steered into, metres
    float shoveWidth = 5;          // ... when within this of the car's line, metres

private:
    sky::WaypointContainer* Track();
    void FollowProgress(sky::Vec3 pos);
    sky::Vec3 PointAlong(float distance) const;
    float SafeSpeed(float speedMs) const;
    float ShoveOffset(sky::Vexa_CarController& car);
    bool Stuck(float throttle, float speedKmh, float dt);

    sky::Ref<sky::WaypointContainer> track_;  // the level's track, found again after a scene load
    int segment_ = -1;                        // the car is between waypoint segment_ and segment_ + 1 (-1: grid)
    float along_ = 0;                         // how far along that segment, metres
    sky::Vec3 carPos_{0};                     // the car's position this step
    float stuckTimer_ = 0;                    // seconds at a standstill with the throttle open
    float reverseTimer_ = 0;                  // seconds of backing out left
    float reverseSteer_ = 0;                  // wheels' turn while backing out
    std::vector<sky::Ref<AIDriver>> rivals_;  // the AI cars, refreshed now and then
    int rivalsAge_ = 1 << 20;                 // steps since they were looked up
};
