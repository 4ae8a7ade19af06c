#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sky {

SKY_REGISTER(ParticleSystem) {
    t.Field("duration", &ParticleSystem::duration);
    t.Field("looping", &ParticleSystem::looping);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("startRotation", &ParticleSystem::startRotation);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("startColors", &ParticleSystem::startColors);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("drag", &ParticleSystem::drag);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Field("uiSpace", &ParticleSystem::uiSpace);
    t.Field("useUnscaledTime", &ParticleSystem::useUnscaledTime);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("shape", &ParticleSystem::shape);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("shapeBox", &ParticleSystem::shapeBox);
    t.Field("colorOverLifetime", &ParticleSystem::colorOverLifetime);
    t.Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime);
    t.Field("lengthScale", &ParticleSystem::lengthScale);
    t.Field("speedScale", &ParticleSystem::speedScale);
    t.Field("material", &ParticleSystem::material);
    t.Method("Play", &ParticleSystem::Play);
    t.Method("Stop", &ParticleSystem::Stop);
    t.Method("Clear", &ParticleSystem::Clear);
    t.Method("Emit", &ParticleSystem::Emit);
}

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kGravity = 9.81f;
constexpr float kUiPixelsPerMetre = 100;

}  // namespace

static ParticleSystem::UiPlacement& Placement() {
    static ParticleSystem::UiPlacement placement = nullptr;
    return placement;
}

void ParticleSystem::SetUiPlacement(UiPlacement placement) { Placement() = placement; }

void ParticleSystem::Awake() {
    // A generator per system, a child of the game's: seeded from the game's seed and the system's place in the
    // creation order, so one seed gives one set of effects and another seed another, and the effects never take
    // draws from the game's generator (the race does not depend on what they show).
    const uint64_t seed = Random::seed();
    rng_ = uint32_t(creationSequence() * 2654435761u) ^ 0x9E3779B9u ^ uint32_t((seed ^ (seed >> 32)) * 0x85EBCA6Bu);
    if (rng_ == 0) rng_ = 1;
}

void ParticleSystem::OnEnable() {
    RenderWorld::Enable(RenderWorld::Of(gameObject()->engine()).particleSystems, this);
    if (playOnAwake && !playedOnAwake_) {
        playedOnAwake_ = true;
        playing_ = emitting_ = true;
        cycleTime_ = 0;
        RunBursts(-1, 0);
    }
}
void ParticleSystem::OnDisable() {
    RenderWorld::Disable(RenderWorld::Of(gameObject()->engine()).particleSystems, this);
}
ParticleSystem::~ParticleSystem() {
    if (RenderWorld* w = RenderWorld::Existing(*this)) RenderWorld::Disable(w->particleSystems, this);
}

// Xorshift: advances rng_ and keeps its top 24 bits, which a float holds exactly, so the result is
// at least 0 and below 1.
float ParticleSystem::Rand01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Play() {
    for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        s->playedOnAwake_ = true;  // an explicit start replaces the automatic one
        s->playing_ = s->emitting_ = true;
        s->cycleTime_ = 0;
        s->emitCarry_ = 0;
        s->RunBursts(-1, 0);
    }
}

void ParticleSystem::Stop() {
    for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) {
        // Also cancels an automatic start that has not happened yet. Simulate keeps moving the
        // particles already alive.
        s->playedOnAwake_ = true;
        s->playing_ = s->emitting_ = false;
    }
}

void ParticleSystem::Clear() {
    for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        s->particles_.clear();
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne() {
    if (int(particles_.size()) >= std::max(maxParticles, 0)) return;
    Vec3 pos{0, 0, 0}, dir{0, 0, 1};
    switch (shape) {
    case ParticleShape::Cone: {
        const float a = Rand01() * 2 * kPi, r = std::sqrt(Rand01());
        const Vec3 radial{std::cos(a), std::sin(a), 0};
        pos = radial * (r * shapeRadius);
        const float tilt = glm::radians(shapeAngle) * r;
        dir = glm::normalize(Vec3(0, 0, std::cos(tilt)) + radial * std::sin(tilt));
        break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        const float z = Rand01() * 2 - 1, a = Rand01() * 2 * kPi, s = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {s * std::cos(a), s * std::sin(a), shape == ParticleShape::Hemisphere ? std::fabs(z) : z};
        pos = dir * (shapeRadius * std::cbrt(Rand01()));
        break;
    }
    case ParticleShape::Box: pos = (Vec3(Rand01(), Rand01(), Rand01()) - 0.5f) * shapeBox; break;
    }
    Particle p;
    const float speed = RandRange(startSpeed);
    p.size = RandRange(startSize);
    Mat4 toScreen;
    if (uiSpace && Placement() && Placement()(*gameObject(), toScreen)) {
        p.position = Vec3(toScreen * Vec4(pos, 1));
        p.velocity = glm::mat3(toScreen) * (dir * speed);
        uiScale_ = glm::length(Vec3(toScreen[0]));
        p.size *= uiScale_;
    } else if (uiSpace || simulationSpace == ParticleSpace::World) {
        const Transform* t = transform();
        p.position = uiSpace ? t->position() + t->rotation() * pos : t->TransformPoint(pos);
        p.velocity = t->rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.age = 0;
    p.lifetime = std::max(RandRange(startLifetime), 1e-3f);
    p.rotation = RandRange(startRotation);
    p.color = startColors.empty()
                  ? startColor
                  : startColors[std::min(size_t(Rand01() * float(startColors.size())), startColors.size() - 1)];
    particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
    // Fires every burst moment in (from, to]; a play starts at -1 so moments at 0 fire on the first frame.
    for (const ParticleBurst& b : bursts)
        for (int c = 0; c < std::max(b.cycles, 1); ++c) {
            const float at = b.time + float(c) * b.repeatInterval;
            if (at > from && at <= to) Emit(b.count);
        }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (emitting_) {
        const float before = cycleTime_;
        cycleTime_ += dt;
        // Moments past duration do not fire. The range excludes its start, so a moment handled
        // last frame is not fired again.
        RunBursts(before, std::min(cycleTime_, duration));
        // Carries the fraction between frames: rate 10 at dt 0.016 adds 0.16, so from zero the
        // seventh frame reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += rateOverTime * dt;
        const int n = int(emitCarry_);
        emitCarry_ -= float(n);
        Emit(n);
        if (cycleTime_ >= duration) {
            if (looping && duration > 0) {
                // Keeps the overshoot: 5.02 with duration 5 becomes 0.02, and starting from -1
                // lets bursts at time 0 fire in the new cycle.
                cycleTime_ = std::fmod(cycleTime_, duration);
                RunBursts(-1, cycleTime_);
            } else {
                emitting_ = false;
            }
        }
    }
    Vec3 gravity{0, -kGravity * gravityModifier, 0};
    // Gravity must be in the space the particles are stored in: pixels for UI, the emitter's own
    // axes for Local, so that it still pulls down when the emitter is turned.
    if (uiSpace) gravity *= kUiPixelsPerMetre * uiScale_;
    else if (simulationSpace == ParticleSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
    // Drag 2 with dt 0.1 keeps 0.8 of the velocity; without the clamp a long frame would turn it
    // around.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Overwrites the dead particle with the last one and shrinks the list. i stays put so
            // the moved particle is still updated; the order of particles is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    // A one-shot system is over once it has stopped emitting and its last particle has died.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleSystem::DrawPosition(const Particle& p) const {
    if (uiSpace || simulationSpace == ParticleSpace::World) return p.position;
    return transform()->TransformPoint(p.position);
}

Vec3 ParticleSystem::DrawVelocity(const Particle& p) const {
    if (uiSpace || simulationSpace == ParticleSpace::World) return p.velocity;
    return transform()->TransformDirection(p.velocity);
}

float ParticleSystem::DrawSize(const Particle& p) const {
    return p.size * EvaluateSizeKeys(sizeOverLifetime, p.age / p.lifetime);
}

Color ParticleSystem::DrawColor(const Particle& p) const {
    const Color k = EvaluateColorKeys(colorOverLifetime, p.age / p.lifetime);
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

}  // namespace sky
