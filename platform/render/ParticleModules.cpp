/*
 * Describes the fields of the burst and key records to the type system and evaluates key lists
 * over a particle's life. Both evaluators hand their own getter and mixer to one shared template,
 * which holds the end values flat outside the keys.
 */
#include "platform/render/ParticleModules.h"

#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(ParticleBurst) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
    t.Field("cycles", &ParticleBurst::cycles);
    t.Field("repeatInterval", &ParticleBurst::repeatInterval);
}

SKY_REGISTER(ParticleColorKey) {
    t.Field("t", &ParticleColorKey::t);
    t.Field("color", &ParticleColorKey::color);
}

SKY_REGISTER(ParticleSizeKey) {
    t.Field("t", &ParticleSizeKey::t);
    t.Field("size", &ParticleSizeKey::size);
}

namespace {
// Stops at the first key at or after t, so unsorted keys would give a wrong pair.
template <class K, class V, class Get, class Mix>
V Evaluate(const std::vector<K>& keys, float t, V fallback, Get get, Mix mix) {
    if (keys.empty()) return fallback;
    if (t <= keys.front().t) return get(keys.front());
    for (size_t i = 1; i < keys.size(); ++i)
        if (t <= keys[i].t) {
            const float span = keys[i].t - keys[i - 1].t;
            // Keys at 0.2 and 0.6 with t = 0.3 mix at 0.25. Keys that almost coincide take the
            // later value instead of dividing by a tiny span.
            return mix(get(keys[i - 1]), get(keys[i]), span > 1e-6f ? (t - keys[i - 1].t) / span : 1.0f);
        }
    return get(keys.back());
}
}  // namespace

Color EvaluateColorKeys(const std::vector<ParticleColorKey>& keys, float t) {
    return Evaluate(
        keys, t, Color{}, [](const ParticleColorKey& k) { return k.color; },
        [](const Color& a, const Color& b, float f) { return Color::Lerp(a, b, f); });
}

float EvaluateSizeKeys(const std::vector<ParticleSizeKey>& keys, float t) {
    return Evaluate(
        keys, t, 1.0f, [](const ParticleSizeKey& k) { return k.size; },
        [](float a, float b, float f) { return a + (b - a) * f; });
}

}  // namespace sky
