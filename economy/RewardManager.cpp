#include "economy/RewardManager.h"

#include <algorithm>
#include <string>

#include "economy/ShopHost.h"
#include "economy/ShopManager.h"
#include "economy/WinRewardView.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"

SKY_REGISTER(RewardManager) {
    t.Field("shopItemIndex", &RewardManager::shopItemIndex);
    t.Field("tmp", &RewardManager::tmp);
    t.Method("GetCurrentLevelReward", &RewardManager::GetCurrentLevelRewardRecord);
    t.Method("CalculateIndex", static_cast<int32_t (RewardManager::*)()>(&RewardManager::CalculateIndex));
    t.Method("DebugWin", &RewardManager::DebugWin);
    t.Method("Test", &RewardManager::Test);
}

void RewardManager::Awake() {
    auto* shop = sky::FindObjectOfType<Olvex::ShopManager>(true);
    const size_t cars = shop ? shop->shopItems_1.size() : 0;
    for (size_t i = 0; i < shopItemIndex.size(); ++i) {
        if (shopItemIndex[i] >= 0 && size_t(shopItemIndex[i]) < cars) continue;
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), "shopItemIndex[" + std::to_string(i) + "]",
                             std::to_string(shopItemIndex[i]) + " is no car of the shop's " + std::to_string(cars));
    }
    // The reward screen waits inactive until a win: its data is checked now, at load.
    for (const WinRewardView* screen : sky::FindObjectsOfType<WinRewardView>(true))
        screen->CheckData();
}

// The order less the owned cars (each owned id takes out its first occurrence); k = counter mod what is left,
// and the entry at max(0, k - 2), so the first car left comes up three times as often as the others.
int32_t RewardManager::CalculateIndex(int32_t currentLevel, const std::vector<int32_t>& owned, int32_t carCount) {
    tmp = shopItemIndex;
    for (int32_t id : owned)
        if (auto it = std::find(tmp.begin(), tmp.end(), id); it != tmp.end()) tmp.erase(it);
    const int32_t n = int32_t(tmp.size());
    if (n > 0) {
        const int32_t k = int32_t(((int64_t(currentLevel) % n) + n) % n);
        return tmp[size_t(std::max(0, k - 2))];
    }
    std::vector<int32_t> valid;
    for (int32_t id : owned)
        if (id >= 0 && id < carCount) valid.push_back(id);
    if (valid.empty()) return 0;
    return valid[size_t(sky::Random::Range(0, int(valid.size())))];
}

int32_t RewardManager::CalculateIndex() {
    Olvex::ShopHost* host = Olvex::ShopHost::Current();
    auto* shop = sky::FindObjectOfType<Olvex::ShopManager>();
    if (!host || !shop) return 0;
    const PlayerGameProfile& profile = host->Profile();
    return CalculateIndex(profile.currentLevel, profile.unlockedShopItemsType_1, int32_t(shop->shopItems_1.size()));
}

Olvex::ShopItem* RewardManager::GetCurrentLevelReward() {
    auto* shop = sky::FindObjectOfType<Olvex::ShopManager>();
    if (!shop || shop->shopItems_1.empty()) return nullptr;
    return &shop->shopItems_1[size_t(CalculateIndex())];
}

std::shared_ptr<Olvex::ShopItem> RewardManager::GetCurrentLevelRewardRecord() {
    Olvex::ShopItem* item = GetCurrentLevelReward();
    return item ? std::make_shared<Olvex::ShopItem>(*item) : nullptr;
}

void RewardManager::DebugWin() {
    if (Olvex::ShopHost* host = Olvex::ShopHost::Current()) host->WinGameAtCurrentLevel();
}

void RewardManager::Test() {
    Olvex::ShopItem* item = GetCurrentLevelReward();
    const std::string name = item && item->itemPrefab ? item->itemPrefab->tree().value("name", std::string()) : "";
    sky::Log::Info("Shop item at CalculateIndex is " + name + ".");
}
