#pragma once
// An advertising SDK's error: its integer code and its description, as a load-failed event carries them.
#include <cstdint>
#include <string>

namespace sky {

struct AdError {
    int32_t code = 0;         // the SDK's error code
    std::string description;  // the SDK's text for it
};

}  // namespace sky
