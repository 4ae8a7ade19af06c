#include "economy/ShopManager.h"

#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(ShopManager) {
    t.Field("shopItems_1", &ShopManager::shopItems_1);
    t.Field("shopItems_2", &ShopManager::shopItems_2);
}

}  // namespace Olvex
