#include "economy/ShopUiItem.h"

#include <string>

#include "economy/ShopHost.h"
#include "economy/ShopManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"

namespace Olvex {

SKY_REGISTER(ShopUiItem) {
    t.Field("itemImage", &ShopUiItem::itemImage);
    t.Field("itemPrice", &ShopUiItem::itemPrice);
    t.Field("lockedColor", &ShopUiItem::lockedColor);
    t.Field("unlockedColor", &ShopUiItem::unlockedColor);
    t.Field("activeColor", &ShopUiItem::activeColor);
    t.Field("b", &ShopUiItem::b);
    t.Method("Init", &ShopUiItem::InitById);
    t.Method("OnSelectButtonTapped", &ShopUiItem::OnSelectButtonTappedById);
    t.Method("BuyIfCanAfford", &ShopUiItem::BuyIfCanAffordById);
}

// The shop that built the cell, or the scene's; the entry of the item's kind and id, null (logged) if none.
ShopItem* ShopUiItem::Entry(const ShopItem& item) {
    if (!shop_) shop_ = sky::FindObjectOfType<ShopManager>(true);
    ShopManager* shop = shop_.get();
    std::vector<ShopItem>* items = !shop                                              ? nullptr
                                   : item.shopItemType == ShopItemType::ShopItemType1 ? &shop->shopItems_1
                                                                                      : &shop->shopItems_2;
    if (items && item.itemId >= 0 && size_t(item.itemId) < items->size()) return &(*items)[size_t(item.itemId)];
    sky::Log::Info("Shop cell: no item " + std::to_string(item.itemId) + " of that kind in the shop");
    return nullptr;
}

void ShopUiItem::InitById(const ShopItem& item, int32_t itemIndex) {
    if (ShopItem* entry = Entry(item)) Init(*entry, itemIndex, *shop_);
}

void ShopUiItem::OnSelectButtonTappedById(const ShopItem& item) {
    if (ShopItem* entry = Entry(item)) OnSelectButtonTapped(*entry);
}

void ShopUiItem::BuyIfCanAffordById(const ShopItem& item) {
    if (ShopItem* entry = Entry(item)) BuyIfCanAfford(*entry);
}

std::string ShopUiItem::PriceText(const ShopItem& item) {
    return item.isUnlocked ? std::string() : " " + std::to_string(item.price);
}

void ShopUiItem::Init(ShopItem& item, int32_t itemIndex, ShopManager& shop) {
    shop_ = &shop;
    b = GetComponent<sky::Button>();
    if (b) b->interactable = true;
    if (itemImage) itemImage->sprite = item.itemPic;
    if (itemPrice) itemPrice->text = PriceText(item);
    auto* own = GetComponent<sky::Image>();
    if (item.isUnlocked) {
        if (own) own->color = unlockedColor;
        ShopHost* host = ShopHost::Current();
        const PlayerGameProfile* profile = host ? &host->Profile() : nullptr;
        const bool car = item.shopItemType == ShopItemType::ShopItemType1;
        int32_t active = !profile ? -1
                         : car    ? profile->activeShopItemType_1_Index
                                  : profile->activeShopItemType_2_Index;
        // A selection that is no item of the list (an older or edited profile) shows as item 0, which the game
        // drives then; the profile keeps what it holds.
        const size_t count = car ? shop.shopItems_1.size() : shop.shopItems_2.size();
        if (profile && (active < 0 || size_t(active) >= count)) active = 0;
        if (itemIndex == active && own) own->color = activeColor;
    }
    ShopItem* target = &item;
    if (b) {
        b->RemoveAllListeners();
        if (item.isUnlocked) b->AddListener([this, target] { OnSelectButtonTapped(*target); });
        else b->AddListener([this, target] { BuyIfCanAfford(*target); });
    }
    gameObject()->SetActive(true);
}

// Not enough coins (the balance at or below the price): nothing happens.
void ShopUiItem::BuyIfCanAfford(ShopItem& item) {
    ShopHost* host = ShopHost::Current();
    ShopManager* shop = shop_.get();
    if (!host || !shop || !host->CanBuy(item.price)) return;
    shop->BuyItem(item, false);
    OnSelectButtonTapped(item);
}

void ShopUiItem::OnSelectButtonTapped(ShopItem& item) {
    ShopHost* host = ShopHost::Current();
    ShopManager* shop = shop_.get();
    if (!host || !shop) return;
    PlayerGameProfile& profile = host->Profile();
    if (item.shopItemType == ShopItemType::ShopItemType1) {
        profile.activeShopItemType_1_Index = item.itemId;
        host->SaveProfile();
        host->SpawnNewCarForPlayer();
    } else {
        profile.activeShopItemType_2_Index = item.itemId;
        host->SaveProfile();
        host->ChangeSteeringWheel();
    }
    shop->Init();
}

}  // namespace Olvex
