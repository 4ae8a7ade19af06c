#pragma once
// The game's car, on every car of the race (player and AI): the package's car with the race fields (number,
// progress, respawn point), the frozen start until "GO!", the finish brake, the brake zones that turn the
// player's steering into braking, the start boost timed by the turbo gauge ("Perfect Start!"), the player's
// push on the AI cars it hits (which opens their knock-out window) and the chase camera fitted to the car.
#include <cstdint>

#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_CarController.h"

class ChaseCamera;
class PlayerScript;

class VehicleController : public sky::Vexa_CarController {
    SKY_TYPE(VehicleController)
public:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnTriggerExit(sky::Collider& other) override;

    // Copies the player script's camera values (by car size) into the chase camera.
    void AdjustCarCamera();
    // The player's car is in a brake zone and fast: steering on touch controls brakes.
    bool IsSpecialBreakControlActive() const override;

    bool isPlayerInBreakZone = false;     // the player's car is inside a "PlayerBreakZone" trigger
    int32_t RaceID = 0;                   // 0 for the player's car, 1, 2, 3 ... for the AI cars; set at "GO!"
    int32_t raceProgress = 0;             // order of the last waypoint whose checkpoint this car passed
    int32_t respawnPoint = 0;             // order of the player's respawn waypoint
    bool forceBreak = false;              // editor flag: the boost input is held at full
    bool finishBrake = false;             // the car has entered the finish trigger: it brakes to a stop
    sky::Ref<PlayerScript> playerScript;  // the player's car only
    sky::Ref<ChaseCamera> playerCam;      // the player's car only
    bool turboUI = false;                 // the "Perfect Start!" bonus has been given

    static constexpr float kBreakZoneSpeed = 60;         // brake zones act on the player's car above this, km/h
    static constexpr float kHitForce = 600000;           // push on an AI car the player hits, N for one step
    static constexpr int32_t kPerfectStartBonus = 25;    // points for the start boost
    static constexpr float kPerfectStartSeconds = 1.5f;  // how long "Perfect Start!" shows
    static constexpr float kBoostFovWidening = 10;       // the camera widens this much while boosting, degrees
    static constexpr float kBoostFxHold = 3;             // boost effects stay on this long after a boost, s
    static constexpr float kFovRate = 5;                 // field-of-view lerp factor per second
    static constexpr float kCameraAimHeight = 0.8f;      // the race camera aims this part of its height up

protected:
    bool PhysicsGate() override;
    void AdjustInputs() override;
    void BoostStep(float dt) override;
    void OnImpact(const sky::Collision& collision) override;

private:
    void StartBoostStep(float dt);
    void MoveCameraFov(float widen, float dt);
};
