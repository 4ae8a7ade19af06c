#include "platform/core/Random.h"

#include <cstddef>

namespace sky {
namespace {
// xoshiro128** state, seeded through splitmix64 so that nearby seeds give unrelated streams.
struct State {
    uint32_t s[4];
};
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
State Seeded(uint64_t seed) {
    State st{};
    uint64_t a = SplitMix(seed), b = SplitMix(seed);
    st.s[0] = uint32_t(a);
    st.s[1] = uint32_t(a >> 32);
    st.s[2] = uint32_t(b);
    st.s[3] = uint32_t(b >> 32);
    return st;
}
State& Gen() {
    static State st = Seeded(0);
    return st;
}
uint64_t& LastSeed() {
    static uint64_t seed = 0;
    return seed;
}
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(uint64_t seed) {
    Gen() = Seeded(seed);
    LastSeed() = seed;
}

uint64_t Random::seed() { return LastSeed(); }

Random::State Random::GetState() {
    const uint32_t* s = Gen().s;
    return {s[0], s[1], s[2], s[3]};
}

void Random::SetState(const State& state) {
    for (int i = 0; i < 4; ++i)
        Gen().s[i] = state[size_t(i)];
}

uint32_t Random::NextUInt() {
    uint32_t* s = Gen().s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the difference can exceed an int; it still fits in 32 bits.
    const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
    // Lemire's multiply-shift with rejection: exactly uniform over the span.
    uint64_t m = uint64_t(NextUInt()) * span;
    uint32_t low = uint32_t(m);
    if (low < span) {
        // This is 2^32 mod span, the number of low values to reject. For span 6 it is 4, so low
        // values 0 to 3 draw again; without that, some results would come up slightly more often.
        const uint32_t threshold = uint32_t(-uint32_t(span)) % uint32_t(span);
        while (low < threshold) {
            m = uint64_t(NextUInt()) * span;
            low = uint32_t(m);
        }
    }
    return int(int64_t(minInclusive) + int64_t(m >> 32));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
    return float(NextUInt() >> 8) / float((1u << 24) - 1);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace sky
