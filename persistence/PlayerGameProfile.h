#pragma once
// Everything the player has earned, in one plain record that is saved whole after every change. The fields'
// order is the order of the keys in the profile file.
#include <cstdint>
#include <vector>

#include "persistence/LevelsCycle.h"
#include "platform/core/Json.h"
#include "platform/core/Register.h"

struct PlayerGameProfile {
    SKY_RECORD(PlayerGameProfile)

    int32_t currentGameId = 999;                      // selects the profile file's name
    int32_t currentLevel = 1;                         // level the player is on, counted from 1
    int32_t bestScore = 0;                            // best level score reached
    int32_t coins = 0;                                // coin balance, the shop's currency
    int32_t currentAdCycle = 1;                       // advert counter of the interstitial cooldown rule
    std::vector<int32_t> unlockedShopItemsType_1{0};  // item ids of the cars owned; the first car is free
    std::vector<int32_t> unlockedShopItemsType_2{0};  // item ids of the steering wheels owned
    int32_t activeShopItemIndex = 0;                  // kept in the file; nothing reads it
    int32_t activeShopItemType_1_Index = 0;           // selected car: its item id, also its list position
    int32_t activeShopItemType_2_Index = 0;           // selected steering wheel, likewise
    int32_t activeThemeIndex = 0;                     // kept in the file; the theme follows the level
    Olvex::LevelsCycle currentLevelsCycleData;        // the level cycle in progress, held whole
    int32_t progressToReward = 0;                     // kept in the file; exposed as RewardProgress

    int32_t RewardProgress() const { return progressToReward; }
    void SetRewardProgress(int32_t value) { progressToReward = value; }

    bool operator==(const PlayerGameProfile&) const = default;
};

// The file's form: one object of the thirteen keys in declaration order. Reading starts from the record's
// current values (so missing keys keep the defaults), ignores unknown keys and throws std::exception on a
// value of the wrong kind.
void to_json(sky::Json& j, const PlayerGameProfile& p);
void from_json(const sky::Json& j, PlayerGameProfile& p);
