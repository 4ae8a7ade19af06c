#include "ui/RewardScreen.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(RewardScreen) {}

}  // namespace Olvex
