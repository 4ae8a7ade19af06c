#pragma once
// The root component of one level object: the level's target and the parent of the player's car.
#include <cstdint>

#include "platform/core/Component.h"

namespace Olvex {

class LevelConfig : public sky::Component {
    SKY_TYPE(LevelConfig)
public:
    int32_t targetScore = 0;  // level score at which the level is won; the progress bar's maximum
};

}  // namespace Olvex
