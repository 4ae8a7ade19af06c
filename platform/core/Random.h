#pragma once
// The engine's one random generator (xoshiro128**), seedable for tests and replays. Its draws are defined
// here bit for bit, so the same seed gives the same game on every machine.
#include <array>
#include <cstdint>

namespace sky {

class Random {
public:
    // The generator's whole state: a replay restores it, a state hash reads it.
    using State = std::array<uint32_t, 4>;

    static void InitState(uint64_t seed);
    static uint64_t seed();  // the value last given to InitState (0 before any)
    static State GetState();
    static void SetState(const State& state);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive], both ends reachable.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1].
    static float value();
    static uint32_t NextUInt();
};

}  // namespace sky
