#pragma once
// One cycle of levels: the level numbers in the order they are played. The cycle in progress is stored whole
// in the player profile, so a randomly drawn cycle is replayed unchanged after a restart.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Register.h"

namespace Olvex {

struct LevelsCycle {
    SKY_RECORD(LevelsCycle)

    std::string cycleName;              // authored name, "Random" for a drawn cycle; shown nowhere
    int32_t cycleIndex = 0;             // 0-based position of the cycle in the game's sequence of cycles
    std::vector<int32_t> levelNumbers;  // 1-based level numbers in play order

    bool operator==(const LevelsCycle&) const = default;
};

// The profile file's form: {"cycleName":..,"cycleIndex":..,"levelNumbers":[..]}, in that order. Reading
// keeps the current value of a missing key and throws nlohmann::json::exception on a wrong type.
void to_json(sky::Json& j, const LevelsCycle& c);
void from_json(const sky::Json& j, LevelsCycle& c);

}  // namespace Olvex
