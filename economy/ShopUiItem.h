#pragma once
// One cell of the shop: an item's picture and price, tinted when owned or selected. Tapping a locked cell
// buys and selects its item if the player can pay; tapping an owned one selects it. A cell refers to its
// item in the shop's list (not a copy), so what it buys or selects is the item the shop holds.
#include <cstdint>

#include "economy/ShopItem.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Olvex {

class ShopManager;

class ShopUiItem : public sky::Component {
    SKY_TYPE(ShopUiItem)
public:
    // Fills and wires the cell for `item`, the `itemIndex`-th item of the tab's kind, of `shop`.
    void Init(ShopItem& item, int32_t itemIndex, ShopManager& shop);
    // Selects an owned item: it becomes the profile's car or wheel, shown at once.
    void OnSelectButtonTapped(ShopItem& item);
    // Buys and selects a locked item if the player can pay (more coins than its price); else nothing.
    void BuyIfCanAfford(ShopItem& item);
    // The three for the automation driver and scene bindings: `item` names the shop's entry of its kind and id.
    void InitById(const ShopItem& item, int32_t itemIndex);
    void OnSelectButtonTappedById(const ShopItem& item);
    void BuyIfCanAffordById(const ShopItem& item);
    // The price text of an item: blank for an owned one, else a leading space and the price.
    static std::string PriceText(const ShopItem& item);

    sky::Ref<sky::Image> itemImage;        // shows the item's picture
    sky::Ref<sky::Text> itemPrice;         // shows the price
    sky::Color lockedColor{1, 0, 0, 1};    // declared for the look; a locked cell keeps the template's tint
    sky::Color unlockedColor{0, 1, 1, 1};  // tint of the cell's own image for an owned item
    sky::Color activeColor{0, 1, 0, 1};    // tint of the cell's own image for the selected item
    sky::Ref<sky::Button> b;               // the cell's own button, found at Init

private:
    ShopItem* Entry(const ShopItem& item);
    sky::Ref<ShopManager> shop_;  // the shop that built the cell
};

}  // namespace Olvex
