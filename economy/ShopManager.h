#pragma once
// The shop of cars and steering wheels: one view of the menus with a tab per kind, a scrolling set of item
// cells, a coin counter and a button that plays a rewarded video for 500 coins. What is owned and selected
// lives in the profile as item ids (an item's id is its position in its list); the lists are authored. The game
// manager reads the selected car's template and wheel's picture from the lists.
#include <cstdint>
#include <memory>
#include <vector>

#include "economy/ShopItem.h"
#include "economy/ShopItemType.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

namespace Olvex {

class ShopUiItem;

class ShopManager : public sky::Component {
    SKY_TYPE(ShopManager)
public:
    // Refuses item lists whose ids are not their positions or whose kinds do not match their list.
    void Awake() override;
    // Hands the menus the shop view, wires the open and close buttons, draws the view over its canvas
    // siblings and puts the open button on the main view. A shop without its views (a bare test scene)
    // skips what it lacks.
    void Start() override;

    // Rebuilds the cells of the active tab from the profile. On opening, a tab change, a purchase, a selection
    // and a coin reward.
    void Init();
    void OnShopTab_1_Clicked();
    void OnShopTab_2_Clicked();
    // Unlocks `item` and records its id in the profile (once: an owned id is not listed again); `isRv`: granted
    // by a rewarded video, no coins taken.
    void BuyItem(ShopItem& item, bool isRv);
    // BuyItem for the automation driver and scene bindings: the list entry of `item`'s kind and id is bought.
    void BuyItemById(const ShopItem& item, bool isRv);
    // The first car whose id is `id`; null if none.
    ShopItem* GetItemById(int32_t id);
    // A copy of it for the automation driver (null if none).
    std::shared_ptr<ShopItem> GetItemRecordById(int32_t id);
    void UpdateInGameGemsLabel();  // the shop's own coin counter
    // The live cells, in list order (for the automation driver and tests).
    std::vector<ShopUiItem*> Cells() const;

    // The shop's own steps, wired to its buttons (and reachable by name).
    void OpenShopOnTap();
    void CloseShopOnTap();
    void GetCoins();               // asks for the coin video
    void GiveRewardOnComplete();   // the coin video's reward
    void CleanUpPreviousInit();    // takes the old cells away
    void SyncShopWithSavedData();  // owned items of the active tab from the profile

    static constexpr int32_t kVideoCoins = 500;  // coins for the shop's rewarded video

    sky::Ref<ShopUiItem> itemUi;                                    // the cell template (an inactive object)
    sky::Ref<sky::ScrollRect> scrollArea;                           // its content holds the cells
    sky::Ref<sky::Button> shopTab_1_Btn;                            // the cars' tab, may be absent
    sky::Ref<sky::Button> shopTab_2_Btn;                            // the wheels' tab, may be absent
    sky::Ref<sky::Button> rvButton;                                 // 500 coins for a rewarded video
    ShopItemType activeShopItemType = ShopItemType::ShopItemType1;  // the tab shown
    sky::Ref<sky::Text> currencyLabel;                              // the shop's coin counter
    sky::Ref<sky::Transform> localShopView;                         // the shop view's root
    sky::Ref<sky::Button> localShopButton;                          // opens the shop
    sky::Ref<sky::Button> localCloseButton;                         // closes the shop
    std::vector<ShopItem> shopItems_1;                              // the cars, item id = position
    std::vector<ShopItem> shopItems_2;                              // the steering wheels, item id = position

private:
    void BuildCells(std::vector<ShopItem>& items, ShopItemType kind);
    std::vector<ShopItem>& ListOf(ShopItemType kind) {
        return kind == ShopItemType::ShopItemType1 ? shopItems_1 : shopItems_2;
    }
    void CheckList(const std::vector<ShopItem>& items, ShopItemType kind, const char* field) const;

    int32_t cellsBuilt_ = 0;  // cells made in this scene, so every cell's name is its own
};

}  // namespace Olvex
