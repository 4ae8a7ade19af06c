#pragma once
// Camera-facing billboards emitted over time and in bursts, moved by speed, gravity and drag, tinted and
// sized over their life: boost flames, wind streaks, the "poof" of an appearing car, fireworks, coin bursts.
// The simulation is plain state and runs headless; the GL backend only draws it. In UI space the particles
// live in window pixels (origin bottom-left) and draw over the UI: on a laid-out UI rectangle the emitter
// sits at its pivot and speeds, sizes and shapes are canvas units (so they scale with the canvas); elsewhere
// the transform's position is read as pixels. Gravity there is gravityModifier x 981 units/s^2 (a metre is
// 100 units).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleModules.h"

namespace sky {

class ParticleSystem final : public Component {
    SKY_TYPE(ParticleSystem)
public:
    struct Particle {
        Vec3 position{0};    // in the simulation space (local, world or screen)
        Vec3 velocity{0};    // units per second
        float age = 0;       // seconds since birth
        float lifetime = 0;  // seconds it lives
        float size = 0;      // start size
        float rotation = 0;  // degrees, about the view axis
        Color color;         // start colour
    };

    // How a UI-space emitter finds its place on the screen: the UI layer installs a function giving the
    // object's local-to-window-pixels matrix, false when the object has no laid-out rectangle.
    using UiPlacement = bool (*)(const GameObject& object, Mat4& localToScreen);
    static void SetUiPlacement(UiPlacement placement);

    // Starts (or restarts the cycle of) this system and the systems below it.
    void Play();
    // Stops emitting here and below; live particles fade out over their remaining life.
    void Stop();
    // Removes every live particle here and below.
    void Clear();
    // Emits `count` particles now, playing or not.
    void Emit(int count);
    bool isPlaying() const { return playing_; }  // playing and not stopped (a finished one-shot stops itself)
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation; the render module calls it every frame with the frame's time.
    void Simulate(float dt);
    // A live particle's drawn place (world, or screen pixels in UI space), size and colour now.
    Vec3 DrawPosition(const Particle& p) const;
    float DrawSize(const Particle& p) const;
    Color DrawColor(const Particle& p) const;
    Vec3 DrawVelocity(const Particle& p) const;  // in the space of DrawPosition

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleSystem() override;

    float duration = 5;              // seconds of one emission cycle
    bool looping = true;             // cycles repeat until stopped
    bool playOnAwake = true;         // starts playing when its object first becomes active
    Vec2 startLifetime{2, 2};        // seconds, random between the two
    Vec2 startSpeed{5, 5};           // units per second along the emission direction, random between the two
    Vec2 startSize{1, 1};            // world units (pixels in UI space), random between the two
    Vec2 startRotation{0, 0};        // degrees, random between the two
    Color startColor;                // tint at birth
    std::vector<Color> startColors;  // when set, each particle takes one of these at random instead
    float gravityModifier = 0;       // multiples of 9.81 m/s^2 pulling down
    float drag = 0;                  // fraction of speed lost per second
    ParticleSpace simulationSpace = ParticleSpace::Local;  // what the particles move with
    bool uiSpace = false;                             // drawn over the UI in screen pixels instead of in the 3D scene
    bool useUnscaledTime = false;                     // keeps running while the game's time is scaled (paused menus)
    int32_t maxParticles = 1000;                      // live particles at most; emission beyond it is dropped
    float rateOverTime = 10;                          // particles per second while emitting
    std::vector<ParticleBurst> bursts;                // extra particles at moments of each cycle
    ParticleShape shape = ParticleShape::Cone;        // where particles start and which way they go
    float shapeAngle = 25;                            // cone half-angle, degrees
    float shapeRadius = 1;                            // cone base or sphere radius, units
    Vec3 shapeBox{1, 1, 1};                           // box size, units
    std::vector<ParticleColorKey> colorOverLifetime;  // tint over life, multiplied with the start colour
    std::vector<ParticleSizeKey> sizeOverLifetime;    // size multiplier over life
    float lengthScale = 0;               // stretched billboards (streaks): length = size x lengthScale + speed x
    float speedScale = 0;                //   speedScale along the motion, width = size; both 0: camera-facing
    std::shared_ptr<Material> material;  // shader Particle; null: a soft white dot, alpha blended

private:
    void EmitOne();
    void RunBursts(float from, float to);
    float Rand01();
    float RandRange(const Vec2& range) { return range.x + (range.y - range.x) * Rand01(); }

    std::vector<Particle> particles_;
    float cycleTime_ = 0;  // seconds into the current cycle
    float emitCarry_ = 0;  // fractional particle owed by the emission rate
    bool playing_ = false;
    bool emitting_ = false;
    bool playedOnAwake_ = false;
    float uiScale_ = 1;           // window pixels per emitter unit in UI space, as of the last emission
    uint32_t rng_ = 0x9E3779B9u;  // own generator: effects never disturb the game's random draws
};

}  // namespace sky
