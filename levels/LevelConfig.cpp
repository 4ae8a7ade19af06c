/*
 * Registers targetScore by name, so authored level data can fill it.
 */
#include "levels/LevelConfig.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(LevelConfig) { t.Field("targetScore", &LevelConfig::targetScore); }

}  // namespace Olvex
