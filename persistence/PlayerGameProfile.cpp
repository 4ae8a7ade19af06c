/*
 * Ties the profile's fields to their JSON keys in one list, which both directions of the
 * conversion go through.
 */
#include "persistence/PlayerGameProfile.h"

#include "platform/core/Register.h"

// A new field needs a line here to reach the file. The strings are the saved keys: after a rename
// the old key in an existing file counts as unknown, and the field keeps its default.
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

// The file form is the registered field list: the keys in declaration order.
void to_json(sky::Json& j, const PlayerGameProfile& p) { j = sky::SaveRecord(p); }
void from_json(const sky::Json& j, PlayerGameProfile& p) { sky::LoadRecord(j, p, "PlayerGameProfile"); }
