#pragma once
// The shop of cars and steering wheels. The game manager finds it at creation; its item lists and screens
// belong to the shop itself.
#include "platform/core/Component.h"

namespace Olvex {

class ShopManager : public sky::Component {
    SKY_TYPE(ShopManager)
};

}  // namespace Olvex
