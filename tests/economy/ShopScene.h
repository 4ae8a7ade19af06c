#pragma once
// The test game scene with a shop: three cars (0 free and owned, 1 at 500, 2 at 800) and two wheels, a
// scroll area with its cell template, the tabs and the coin-video button, and the services (a rewarded video
// is available), plus the reward manager (order 1, 2) and the reward screen handed over to by the menus, with
// the shipped celebration animation.
#include <string>

#include "economy/RewardManager.h"
#include "economy/ShopManager.h"
#include "economy/ShopUiItem.h"
#include "economy/WinRewardView.h"
#include "platform/core/Json.h"
#include "tests/game/GameSceneFixture.h"

inline sky::Json ShopItemJson(int type, int id, int price, bool unlocked = false) {
    return {{"shopItemType", type}, {"price", price}, {"itemId", id}, {"isUnlocked", unlocked}};
}

inline sky::Json ShopSceneJson(sky::Json rewardOrder = {1, 2}) {
    using sky::Json;
    GameSceneSetup setup;
    setup.services = true;
    Json scene = GameScene::SceneJson(setup);
    auto rect = Json{{"type", "RectTransform"}};
    Json cell = {{"name", "Cell"},
                 {"active", false},
                 {"components",
                  {rect,
                   {{"type", "Image"}},
                   {{"type", "Button"}},
                   {{"type", "ShopUiItem"}, {"itemImage", "UI/Shop/Cell/Pic"}, {"itemPrice", "UI/Shop/Cell/Price"}}}},
                 {"children",
                  {{{"name", "Pic"}, {"components", {rect, {{"type", "Image"}}}}},
                   {{"name", "Price"}, {"components", {rect, {{"type", "Text"}}}}}}}};
    auto button = [&](const char* name) {
        return Json{{"name", name}, {"components", {rect, {{"type", "Image"}}, {{"type", "Button"}}}}};
    };
    Json shopView = {{"name", "Shop"},
                     {"active", false},
                     {"components", {rect}},
                     {"children",
                      {cell,
                       {{"name", "Scroll"},
                        {"components", {rect, {{"type", "ScrollRect"}, {"content", "UI/Shop/Scroll/Content"}}}},
                        {"children", {{{"name", "Content"}, {"components", {rect}}}}}},
                       button("Tab1"),
                       button("Tab2"),
                       button("Video"),
                       button("Close"),
                       {{"name", "Coins"}, {"components", {rect, {{"type", "Text"}}}}}}}};
    Json reward = {{"name", "Reward"},
                   {"active", false},
                   {"components",
                    {rect,
                     {{"type", "Animator"}, {"controller", "animations/Go.controller.json"}},
                     {{"type", "WinRewardView"},
                      {"rewardImg", "UI/Reward/Car"},
                      {"rvButton", "UI/Reward/Take"},
                      {"rvNoThanksButtn", "UI/Reward/NoThanks"},
                      {"fadeOut", "UI/Reward/Fade"},
                      {"colorsFX", {{1, 0, 0, 1}, {0, 1, 0, 1}}},
                      {"parent", "UI/Reward/Confetti"}}}},
                   {"children",
                    {{{"name", "Car"}, {"components", {rect, {{"type", "Image"}}}}},
                     button("Take"),
                     button("NoThanks"),
                     {{"name", "Fade"}, {"active", false}},
                     {{"name", "Confetti"}, {"components", {rect}}}}}};
    for (Json& o : scene["objects"]) {
        if (o["name"] == "UI") {
            o["tag"] = "Olvex_Canvas";
            o["components"] = {{{"type", "RectTransform"}}, {{"type", "Canvas"}}};
            o["children"].push_back(shopView);
            o["children"].push_back(button("ShopButton"));
            o["children"].push_back(reward);
        }
        if (o["name"] != "Managers") continue;
        for (Json& m : o["children"]) {
            if (m["name"] == "Menu") m["components"][0]["afterWinView"] = "UI/Reward";
            if (m["name"] != "Shop") continue;
            m["components"][0] = {
                {"type", "ShopManager"},
                {"itemUi", "UI/Shop/Cell"},
                {"scrollArea", "UI/Shop/Scroll"},
                {"shopTab_1_Btn", "UI/Shop/Tab1"},
                {"shopTab_2_Btn", "UI/Shop/Tab2"},
                {"rvButton", "UI/Shop/Video"},
                {"currencyLabel", "UI/Shop/Coins"},
                {"localShopView", "UI/Shop"},
                {"localShopButton", "UI/ShopButton"},
                {"localCloseButton", "UI/Shop/Close"},
                {"shopItems_1", {ShopItemJson(0, 0, 0, true), ShopItemJson(0, 1, 500), ShopItemJson(0, 2, 800)}},
                {"shopItems_2", {ShopItemJson(1, 0, 0), ShopItemJson(1, 1, 300)}}};
        }
        o["children"].push_back(
            {{"name", "Reward"}, {"components", {{{"type", "RewardManager"}, {"shopItemIndex", rewardOrder}}}}});
    }
    return scene;
}

// The reward screen's own celebration, as the game ships it.
inline void WriteRewardAnimations(GameScene& game) {
    for (const char* file : {"Go.controller.json", "scale_pop.json", "celebrate.json"})
        game.WriteRaw(std::string("animations/") + file,
                      TempDataDir::ReadFile(std::string(SKY_SOURCE_DIR) + "/assets/animations/" + file));
}

// A launched shop scene, one frame in (every start-up done).
class ShopScene : public GameScene {
public:
    explicit ShopScene(sky::Json rewardOrder = {1, 2}) {
        WriteRaw("scenes/Game.json", ShopSceneJson(rewardOrder).dump(1));
        WriteRewardAnimations(*this);
        Launch();
        Frames(1);
    }
    Olvex::ShopManager* shop() { return gm()->sm.get(); }
    PlayerGameProfile& profile() { return gm()->activeProfile; }
    // The live cells of the tab shown, in list order.
    std::vector<Olvex::ShopUiItem*> Cells() { return shop()->Cells(); }
    sky::Color Tint(Olvex::ShopUiItem* cell) { return cell->GetComponent<sky::Image>()->color; }
    std::string Price(Olvex::ShopUiItem* cell) { return cell->itemPrice->text; }
    void Tap(Olvex::ShopUiItem* cell) { cell->GetComponent<sky::Button>()->Press(); }
    void Open() { shop()->localShopButton->Press(); }
};
