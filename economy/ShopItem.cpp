#include "economy/ShopItem.h"

namespace Olvex {

SKY_REGISTER(ShopItem) {
    t.Field("shopItemType", &ShopItem::shopItemType);
    t.Field("price", &ShopItem::price);
    t.Field("itemId", &ShopItem::itemId);
    t.Field("itemPic", &ShopItem::itemPic);
    t.Field("itemPrefab", &ShopItem::itemPrefab);
    t.Field("isUnlocked", &ShopItem::isUnlocked);
}

}  // namespace Olvex
