#pragma once
// The rewarded-video placement in use on this platform: its name and ad unit id. Authored data only, like
// RvConfig.
#include <string>

#include "platform/core/Register.h"

struct ActiveRvConfig {
    SKY_RECORD(ActiveRvConfig)

    std::string placementName;  // as in RvConfig
    std::string rvId;           // the ad unit id in use
};
