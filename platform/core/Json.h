#pragma once
// Authored data and records keep their keys in declaration order, so every JSON document of the game is ordered.
#include <nlohmann/json.hpp>

namespace sky {
using Json = nlohmann::ordered_json;
}  // namespace sky
