#pragma once
// The game's AI racer, on every AI car: the package's AI driver that only drives while the race runs, with a
// racer identity (name and flag on the badge above the car) drawn at creation, its car id, the knock-out window
// opened by a hit of the player's car, the finish (counted one second after the car crosses it), and the
// teleport that moves a car that fell far behind up the track.
#include <string>

#include "platform/core/Coroutine.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_AIController.h"
#include "race/AiIdentitiy.h"
#include "race/CarType.h"

namespace sky {
class ParticleSystem;
class Vexa_TrackPoint;
}  // namespace sky
class Flag;

class AIDriver : public sky::Vexa_AIController {
    SKY_TYPE(AIDriver)
public:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(sky::Collider& other) override;

    void SetCarID();
    // After the car was moved to `pos`: its agent jumps there and it heads for `wp` (list index `index`).
    void TeleportAI(sky::Ref<sky::Vexa_TrackPoint> wp, int32_t index, sky::Vec3 pos);
    // The player's car hit this one: its knock-out window opens for hitCoolDown seconds (real time).
    void HitByPlayer();

    float hitTimer = 0;                       // not used
    bool hitActive = false;                   // the knock-out window after a hit by the player is open
    float hitCoolDown = 10;                   // length of the knock-out window, seconds
    bool killed = false;                      // counted as a knock-out
    bool raceFinished = false;                // crossed the finish
    sky::Ref<sky::GameObject> identityBlob;   // the racer badge (a UI canvas) above the car
    AiIdentitiy raceIdentity;                 // the racer's name and flag
    std::string carID;                        // model name, from the object's name
    CarType carType = CarType::small;         // size class
    sky::Ref<sky::ParticleSystem> AILoginFX;  // played when the car appears on the grid, may be empty

    static constexpr float kFinishCountDelay = 1;  // seconds of game time from crossing to being counted

protected:
    // Drives only while the race runs and its car accepts control.
    bool DriveGate() override;

private:
    void TakeIdentity();
    void WearTag(Flag& tag);
    void PutTagAwayAfterTheRace();
    sky::Coroutine CountFinish();
    sky::Coroutine HitWindow();

    sky::CoroutineId hitWindow_;  // the open window's timer
    bool raced_ = false;          // the race has run while this car was on the grid
    bool tagPutAway_ = false;     // its name tag is off for good
};
