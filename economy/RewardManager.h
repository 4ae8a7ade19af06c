#pragma once
// Chooses the car offered after a win: from the authored reward order, the first cars not owned yet are the
// likeliest (the level counter picks among them, with an offset that favours the first); with every car of the
// order owned, one of the owned cars is offered again.
#include <cstdint>
#include <memory>
#include <vector>

#include "economy/ShopItem.h"
#include "platform/core/Component.h"
#include "platform/core/SceneSingleton.h"

class RewardManager : public sky::Component, public sky::SceneSingleton<RewardManager> {
    SKY_TYPE(RewardManager)
public:
    // Instance() (SceneSingleton): the scene's reward manager.

    // Refuses a reward order with an entry that is no position in the shop's car list.
    void Awake() override;
    // The car on offer for the level counter as it stands (already advanced by the win).
    Olvex::ShopItem* GetCurrentLevelReward();
    // A copy of it for the automation driver (null without a shop or cars).
    std::shared_ptr<Olvex::ShopItem> GetCurrentLevelRewardRecord();
    // The index into the car list of the car to offer now, from the profile.
    int32_t CalculateIndex();
    // Forces a win (a test panel's control).
    void DebugWin();
    // Logs the car on offer (a test panel's control).
    void Test();
    // The index into the car list of the car to offer, for `currentLevel` and the cars `owned`, among `carCount`
    // cars. Ids in `owned` that are no car of the list are never offered; with none valid, car 0 is.
    int32_t CalculateIndex(int32_t currentLevel, const std::vector<int32_t>& owned, int32_t carCount);

    std::vector<int32_t> shopItemIndex;  // the reward order: indices into the shop's car list
    std::vector<int32_t> tmp;            // working list, rebuilt on every choice
};
