#pragma once
// A car's tuning: the engine's pull and top speed, brakes, steering, grip and balance, the boost. Authored in
// the car's template and read, never written, by the car while it drives; the live state (speed, gear, the
// boost reserve left) stays on the Vexa_CarController.
#include "platform/core/Component.h"

namespace sky {

struct Vexa_CarSettings {
    SKY_RECORD(Vexa_CarSettings)

    // Engine
    float maxEngineForce = 9000;  // drive force at a standstill, all driven wheels together, N
    float maxSpeed = 150;         // top speed, km/h
    float reverseForce = 4500;    // drive force backwards, N
    float maxReverseSpeed = 30;   // km/h
    // Brakes
    float brakeForce = 15000;     // full braking force, all wheels together, N
    float handbrakeForce = 9000;  // full handbrake force on the handbrake wheels, N
    float handbrakeGrip = 0.45f;  // grip of the handbrake wheels while it is pulled, fraction
    // Steering
    float maxSteerAngle = 32;         // wheel angle at full lock when slow, degrees
    float highSpeedSteerAngle = 8;    // wheel angle at full lock at highSpeedSteerSpeed and above, degrees
    float highSpeedSteerSpeed = 130;  // km/h
    float steerRate = 160;            // how fast the wheels turn, degrees per second
    // Grip and balance
    float downforce = 2.0f;        // push toward the road per (m/s)^2 of speed, N
    float antiRoll = 9000;         // anti-roll bar stiffness per axle, N per full travel difference
    float stabilityAssist = 0.6f;  // 0..1: damps roll and pitch while on the road, rights the car
    float maxYawRate = 2.6f;       // spin about the vertical is held below this on the road, rad/s
    float restHoldSpeed = 0.5f;    // below this with no throttle the brakes hold the car still, m/s
    // Boost
    bool useBoost = true;              // the boost feature is on
    float boostReserve = 100;          // reserve at the start, 0..100
    float boostConsumption = 25;       // reserve used per second of boosting
    float boostForce = 6000;           // extra drive force while boosting, N
    float boostSpeedBonus = 30;        // extra top speed while boosting, km/h
    float boostRegeneration = 0;       // reserve regained per second after boostRegenerationDelay, 0 = never
    float boostRegenerationDelay = 3;  // seconds after the last boost
    // Contacts
    float minimumCollisionForce = 5;  // impacts at or above this relative speed run OnImpact, m/s

    // Steering lock at a forward speed (km/h): less lock at speed, since full steering there would spin the car.
    float SteerLockAt(float forwardSpeedKmh) const;
};

}  // namespace sky
