#include "economy/ShopManager.h"

#include <algorithm>
#include <string>

#include "economy/ShopHost.h"
#include "economy/ShopUiItem.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "services/ServicesManager.h"

namespace Olvex {

SKY_REGISTER(ShopManager) {
    t.Field("itemUi", &ShopManager::itemUi);
    t.Field("scrollArea", &ShopManager::scrollArea);
    t.Field("shopTab_1_Btn", &ShopManager::shopTab_1_Btn);
    t.Field("shopTab_2_Btn", &ShopManager::shopTab_2_Btn);
    t.Field("rvButton", &ShopManager::rvButton);
    t.Field("activeShopItemType", &ShopManager::activeShopItemType);
    t.Field("currencyLabel", &ShopManager::currencyLabel);
    t.Field("localShopView", &ShopManager::localShopView);
    t.Field("localShopButton", &ShopManager::localShopButton);
    t.Field("localCloseButton", &ShopManager::localCloseButton);
    t.Field("shopItems_1", &ShopManager::shopItems_1);
    t.Field("shopItems_2", &ShopManager::shopItems_2);
    t.Method("Init", &ShopManager::Init);
    t.Method("OnShopTab_1_Clicked", &ShopManager::OnShopTab_1_Clicked);
    t.Method("OnShopTab_2_Clicked", &ShopManager::OnShopTab_2_Clicked);
    t.Method("BuyItem", &ShopManager::BuyItemById);
    t.Method("GetItemById", &ShopManager::GetItemRecordById);
    t.Method("UpdateInGameGemsLabel", &ShopManager::UpdateInGameGemsLabel);
    t.Method("OpenShopOnTap", &ShopManager::OpenShopOnTap);
    t.Method("CloseShopOnTap", &ShopManager::CloseShopOnTap);
    t.Method("GetCoins", &ShopManager::GetCoins);
    t.Method("GiveRewardOnComplete", &ShopManager::GiveRewardOnComplete);
    t.Method("CleanUpPreviousInit", &ShopManager::CleanUpPreviousInit);
    t.Method("SyncShopWithSavedData", &ShopManager::SyncShopWithSavedData);
}

// The profile and every other Part read an item by its id as a position in its list.
void ShopManager::CheckList(const std::vector<ShopItem>& items, ShopItemType kind, const char* field) const {
    for (size_t i = 0; i < items.size(); ++i) {
        std::string fault;
        if (items[i].itemId != int32_t(i)) fault = "itemId " + std::to_string(items[i].itemId) + " is not its position";
        if (items[i].shopItemType != kind) fault = "its kind is not the list's";
        if (fault.empty()) continue;
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(),
                             std::string(field) + "[" + std::to_string(i) + "]", fault);
    }
}

void ShopManager::Awake() {
    CheckList(shopItems_1, ShopItemType::ShopItemType1, "shopItems_1");
    CheckList(shopItems_2, ShopItemType::ShopItemType2, "shopItems_2");
}

void ShopManager::Start() {
    sky::Log::Info("SHOP_MODULE Start()");
    ShopHost* host = ShopHost::Current();
    if (host && localShopView) host->SetShopView(localShopView->gameObject());
    if (localShopButton) localShopButton->AddListener([this] { OpenShopOnTap(); });
    if (localCloseButton) localCloseButton->AddListener([this] { CloseShopOnTap(); });
    // Last among the canvas' children: drawn over every other view.
    if (sky::GameObject* canvas = sky::GameObject::FindWithTag("Olvex_Canvas"); canvas && localShopView) {
        localShopView->SetParent(canvas->transform(), false);
        localShopView->SetAsLastSibling();
    }
    if (sky::GameObject* main = host ? host->MainView() : nullptr; main && localShopButton) {
        localShopButton->transform()->SetParent(main->transform(), false);
        localShopButton->transform()->SetAsLastSibling();
        localShopButton->gameObject()->SetActive(true);
    }
}

void ShopManager::OpenShopOnTap() {
    Init();
    ShopHost* host = ShopHost::Current();
    if (!host || !localShopView) return;
    host->ShowView(localShopView->gameObject());
    host->RefreshCoinLabel();
}

void ShopManager::CloseShopOnTap() {
    if (ShopHost* host = ShopHost::Current()) host->ShowView(host->MainView());
}

void ShopManager::OnShopTab_1_Clicked() {
    activeShopItemType = ShopItemType::ShopItemType1;
    Init();
}

void ShopManager::OnShopTab_2_Clicked() {
    activeShopItemType = ShopItemType::ShopItemType2;
    Init();
}

void ShopManager::Init() {
    if (shopTab_1_Btn) {
        shopTab_1_Btn->RemoveAllListeners();
        shopTab_1_Btn->AddListener([this] { OnShopTab_1_Clicked(); });
    }
    if (shopTab_2_Btn) {
        shopTab_2_Btn->RemoveAllListeners();
        shopTab_2_Btn->AddListener([this] { OnShopTab_2_Clicked(); });
    }
    CleanUpPreviousInit();
    SyncShopWithSavedData();
    BuildCells(ListOf(activeShopItemType), activeShopItemType);
    if (rvButton) {
        rvButton->RemoveAllListeners();
        rvButton->AddListener([this] { GetCoins(); });
    }
    // The shop's own counter follows every rebuild too: a balance left from before a purchase looked wrong.
    UpdateInGameGemsLabel();
}

void ShopManager::BuildCells(std::vector<ShopItem>& items, ShopItemType kind) {
    if (!itemUi || !scrollArea || !scrollArea->content) return;
    const char* prefix = kind == ShopItemType::ShopItemType1 ? "Car " : "Wheel ";
    int32_t i = 0;
    for (ShopItem& item : items) {
        if (item.shopItemType != kind) continue;
        sky::GameObject* copy = sky::Instantiate(*itemUi->gameObject(), scrollArea->content->transform());
        copy->name = prefix + std::to_string(i) + " #" + std::to_string(++cellsBuilt_);
        copy->GetComponent<ShopUiItem>()->Init(item, i, *this);
        ++i;
    }
}

// Taken off the content and hidden at once (destroying waits for the end of the frame), so no lookup or tap
// meets an old cell.
void ShopManager::CleanUpPreviousInit() {
    if (!scrollArea || !scrollArea->content) return;
    sky::Transform* content = scrollArea->content->transform();
    while (content->childCount() > 0) {
        sky::GameObject* old = content->GetChild(content->childCount() - 1)->gameObject();
        old->SetActive(false);
        old->transform()->SetParent(nullptr, false);
        sky::Engine::Current().Destroy(old);
    }
}

// An id that is no position in the list (an older or edited profile) is skipped; the file stays as it is.
void ShopManager::SyncShopWithSavedData() {
    ShopHost* host = ShopHost::Current();
    if (!host) return;
    const bool cars = activeShopItemType == ShopItemType::ShopItemType1;
    const PlayerGameProfile& profile = host->Profile();
    std::vector<ShopItem>& items = ListOf(activeShopItemType);
    for (int32_t id : cars ? profile.unlockedShopItemsType_1 : profile.unlockedShopItemsType_2) {
        if (id >= 0 && size_t(id) < items.size()) {
            items[size_t(id)].isUnlocked = true;
            continue;
        }
        sky::Log::Info(std::string("Shop: the profile owns ") + (cars ? "car " : "wheel ") + std::to_string(id) +
                       ", which the shop does not have (" + std::to_string(items.size()) + " items); skipped");
    }
}

void ShopManager::BuyItem(ShopItem& item, bool isRv) {
    ShopHost* host = ShopHost::Current();
    if (!host) return;
    item.isUnlocked = true;
    PlayerGameProfile& profile = host->Profile();
    // An id already owned (a reward car offered again once every car of the order is owned) is not listed a
    // second time: the list is what the player owns, and it grew by one entry per such win.
    std::vector<int32_t>& owned = item.shopItemType == ShopItemType::ShopItemType1 ? profile.unlockedShopItemsType_1
                                                                                   : profile.unlockedShopItemsType_2;
    if (std::find(owned.begin(), owned.end(), item.itemId) == owned.end()) owned.push_back(item.itemId);
    if (!isRv) profile.coins -= item.price;
    host->SaveProfile();
    host->RefreshMainMenuLabels();
    host->RefreshCoinLabel();
}

// A record from outside names an item; the shop's own entry is the one that changes.
void ShopManager::BuyItemById(const ShopItem& item, bool isRv) {
    std::vector<ShopItem>& items = ListOf(item.shopItemType);
    if (item.itemId < 0 || size_t(item.itemId) >= items.size()) {
        sky::Log::Info("Shop: no item " + std::to_string(item.itemId) + " to buy among " +
                       std::to_string(items.size()));
        return;
    }
    BuyItem(items[size_t(item.itemId)], isRv);
}

std::shared_ptr<ShopItem> ShopManager::GetItemRecordById(int32_t id) {
    ShopItem* item = GetItemById(id);
    return item ? std::make_shared<ShopItem>(*item) : nullptr;
}

ShopItem* ShopManager::GetItemById(int32_t id) {
    for (ShopItem& item : shopItems_1)
        if (item.itemId == id) return &item;
    return nullptr;
}

void ShopManager::UpdateInGameGemsLabel() {
    ShopHost* host = ShopHost::Current();
    if (currencyLabel && host) currencyLabel->text = std::to_string(host->Profile().coins);
}

// No video available: nothing happens and the button stays usable.
void ShopManager::GetCoins() {
    if (ServicesManager* services = ServicesManager::Instance())
        services->ShowRewardedVideo([this] { GiveRewardOnComplete(); }, "Shop");
}

// The button stays off until the next scene load: one coin video per shop visit of a level.
void ShopManager::GiveRewardOnComplete() {
    ShopHost* host = ShopHost::Current();
    if (!host) return;
    if (rvButton) rvButton->interactable = false;
    host->Profile().coins += kVideoCoins;
    host->SaveProfile();
    UpdateInGameGemsLabel();
    host->RefreshCoinLabel();
    Init();
}

std::vector<ShopUiItem*> ShopManager::Cells() const {
    std::vector<ShopUiItem*> cells;
    if (!scrollArea || !scrollArea->content) return cells;
    sky::Transform* content = scrollArea->content->transform();
    for (int i = 0; i < content->childCount(); ++i)
        if (auto* cell = content->GetChild(i)->gameObject()->GetComponent<ShopUiItem>()) cells.push_back(cell);
    return cells;
}

}  // namespace Olvex
