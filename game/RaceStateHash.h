#pragma once
// A digest of the race as it stands: every car's position, rotation and velocities, its race progress,
// respawn point, number and boost reserve, the game's score and counters, the standings, and the random
// generator's state. Floats count by their bits, so two races with the same digest are the same race bit for
// bit. The digest is only meaningful between runs of one build.
#include <cstdint>
#include <string>

namespace Olvex {

class RaceStateHash {
public:
    // The running engine's race (cars in scene order); a scene without a game manager hashes its cars alone.
    static uint64_t Current();
    // Sixteen hex digits.
    static std::string Text(uint64_t hash);
};

}  // namespace Olvex
