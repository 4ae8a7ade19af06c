#pragma once
// One item of the shop, authored in the shop's lists. Its id is its position in its list; the profile keeps
// ids only and reads the item at that position.
#include <cstdint>
#include <memory>

#include "economy/ShopItemType.h"
#include "platform/core/Register.h"
#include "platform/core/Template.h"
#include "platform/ui/Sprite.h"

namespace Olvex {

struct ShopItem {
    SKY_RECORD(ShopItem)

    ShopItemType shopItemType = ShopItemType::ShopItemType1;  // the kind; matches the list it is in
    int32_t price = 0;                                        // price, coins
    int32_t itemId = 0;                                       // the item's position in its list
    std::shared_ptr<sky::Sprite> itemPic;                     // the cell's picture; a wheel's on-screen picture
    sky::TemplateRef itemPrefab;                              // a car's template: the player's car
    bool isUnlocked = false;                                  // owned (authored, or bought at run time)
};

}  // namespace Olvex
