#pragma once
// The authored pieces of a particle system: bursts, colour and size over a particle's life, emitter shapes.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sky {

// A number of particles emitted at once at a moment of the system's cycle.
struct ParticleBurst {
    SKY_RECORD(ParticleBurst)
    float time = 0;               // seconds after the start of the cycle
    int32_t count = 10;           // particles emitted
    int32_t cycles = 1;           // how many times it fires in a cycle
    float repeatInterval = 0.1f;  // seconds between those firings
};

// A point of a curve over a particle's life (t from 0 at birth to 1 at death).
struct ParticleColorKey {
    SKY_RECORD(ParticleColorKey)
    float t = 0;  // 0..1 of the lifetime
    Color color;  // multiplied with the particle's start colour
};

struct ParticleSizeKey {
    SKY_RECORD(ParticleSizeKey)
    float t = 0;     // 0..1 of the lifetime
    float size = 1;  // multiplier of the particle's start size
};

enum class ParticleShape : int32_t {
    Cone,        // from a disc of shapeRadius, spreading by shapeAngle around the forward axis
    Sphere,      // outward in every direction from a sphere of shapeRadius
    Hemisphere,  // the forward half of Sphere
    Box,         // from anywhere in shapeBox, along the forward axis
};

enum class ParticleSpace : int32_t {
    Local,  // particles move with the emitter
    World,  // particles stay where they were emitted (trails, smoke)
};

// Linear interpolation through keys sorted by t; `fallback` with no keys.
Color EvaluateColorKeys(const std::vector<ParticleColorKey>& keys, float t);
float EvaluateSizeKeys(const std::vector<ParticleSizeKey>& keys, float t);

}  // namespace sky
