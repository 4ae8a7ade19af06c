#pragma once
// How a force given to a rigid body is applied, and which of its motions are held.
#include <cstdint>

namespace sky {

enum class ForceMode : int32_t {
    Force,           // newtons, applied over one physics step (mass matters)
    Impulse,         // newton-seconds, applied at once (mass matters)
    VelocityChange,  // metres per second added at once (mass ignored)
    Acceleration,    // metres per second squared over one physics step (mass ignored)
};

// Freeze flags per world axis, combined as bits; None clears them all at once.
enum RigidbodyConstraints : int32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// Whether a ray or sphere cast reports trigger colliders.
enum class QueryTriggerInteraction : int32_t {
    UseGlobal,  // Physics::queriesHitTriggers decides
    Ignore,
    Collide,
};

}  // namespace sky
