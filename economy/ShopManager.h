#pragma once
// The shop of cars and steering wheels. The game manager finds it at creation and reads the selected car's
// template and the selected wheel's picture from its item lists; its screens belong to the shop itself.
#include <vector>

#include "economy/ShopItem.h"
#include "platform/core/Component.h"

namespace Olvex {

class ShopManager : public sky::Component {
    SKY_TYPE(ShopManager)
public:
    std::vector<ShopItem> shopItems_1;  // the cars, item id = position
    std::vector<ShopItem> shopItems_2;  // the steering wheels, item id = position
};

}  // namespace Olvex
