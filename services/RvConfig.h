#pragma once
// A rewarded-video placement with its ad unit ids per phone platform. Authored data only: the services'
// flows pass placements by name and read none of these.
#include <string>

#include "platform/core/Register.h"

struct RvConfig {
    SKY_RECORD(RvConfig)

    std::string placementName;  // "Default", "Shop", "CarUnlock"
    std::string rvIdAndroid;    // rewarded ad unit id on Android
    std::string rvIdIos;        // rewarded ad unit id on iOS
};
