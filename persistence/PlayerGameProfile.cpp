#include "persistence/PlayerGameProfile.h"

#include "persistence/JsonFields.h"

SKY_REGISTER(PlayerGameProfile) {
    t.Field("currentGameId", &PlayerGameProfile::currentGameId);
    t.Field("currentLevel", &PlayerGameProfile::currentLevel);
    t.Field("bestScore", &PlayerGameProfile::bestScore);
    t.Field("coins", &PlayerGameProfile::coins);
    t.Field("currentAdCycle", &PlayerGameProfile::currentAdCycle);
    t.Field("unlockedShopItemsType_1", &PlayerGameProfile::unlockedShopItemsType_1);
    t.Field("unlockedShopItemsType_2", &PlayerGameProfile::unlockedShopItemsType_2);
    t.Field("activeShopItemIndex", &PlayerGameProfile::activeShopItemIndex);
    t.Field("activeShopItemType_1_Index", &PlayerGameProfile::activeShopItemType_1_Index);
    t.Field("activeShopItemType_2_Index", &PlayerGameProfile::activeShopItemType_2_Index);
    t.Field("activeThemeIndex", &PlayerGameProfile::activeThemeIndex);
    t.Field("currentLevelsCycleData", &PlayerGameProfile::currentLevelsCycleData);
    t.Field("progressToReward", &PlayerGameProfile::progressToReward);
}

void to_json(sky::Json& j, const PlayerGameProfile& p) {
    j = sky::Json::object();
    j["currentGameId"] = p.currentGameId;
    j["currentLevel"] = p.currentLevel;
    j["bestScore"] = p.bestScore;
    j["coins"] = p.coins;
    j["currentAdCycle"] = p.currentAdCycle;
    j["unlockedShopItemsType_1"] = p.unlockedShopItemsType_1;
    j["unlockedShopItemsType_2"] = p.unlockedShopItemsType_2;
    j["activeShopItemIndex"] = p.activeShopItemIndex;
    j["activeShopItemType_1_Index"] = p.activeShopItemType_1_Index;
    j["activeShopItemType_2_Index"] = p.activeShopItemType_2_Index;
    j["activeThemeIndex"] = p.activeThemeIndex;
    j["currentLevelsCycleData"] = p.currentLevelsCycleData;
    j["progressToReward"] = p.progressToReward;
}

void from_json(const sky::Json& j, PlayerGameProfile& p) {
    JsonFields in(j, "PlayerGameProfile");
    in.Read("currentGameId", p.currentGameId);
    in.Read("currentLevel", p.currentLevel);
    in.Read("bestScore", p.bestScore);
    in.Read("coins", p.coins);
    in.Read("currentAdCycle", p.currentAdCycle);
    in.Read("unlockedShopItemsType_1", p.unlockedShopItemsType_1);
    in.Read("unlockedShopItemsType_2", p.unlockedShopItemsType_2);
    in.Read("activeShopItemIndex", p.activeShopItemIndex);
    in.Read("activeShopItemType_1_Index", p.activeShopItemType_1_Index);
    in.Read("activeShopItemType_2_Index", p.activeShopItemType_2_Index);
    in.Read("activeThemeIndex", p.activeThemeIndex);
    in.ReadRecord("currentLevelsCycleData", p.currentLevelsCycleData);
    in.Read("progressToReward", p.progressToReward);
}
