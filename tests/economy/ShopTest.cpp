// The shop: cells built from the lists and the profile, buying at the coin limit, selecting, the coin video.
#include <gtest/gtest.h>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Log.h"
#include "tests/economy/ShopScene.h"

TEST(Shop, CellsShowPricesAndTintOwnedAndSelectedItems) {
    ShopScene game;
    game.Open();
    std::vector<Olvex::ShopUiItem*> cells = game.Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(game.Price(cells[0]), "");  // a new profile owns and drives car 0
    EXPECT_EQ(game.Tint(cells[0]), cells[0]->activeColor);
    EXPECT_EQ(game.Price(cells[1]), " 500");
    EXPECT_EQ(game.Price(cells[2]), " 800");
    EXPECT_NE(cells[0]->gameObject()->name, cells[1]->gameObject()->name);
    game.profile().unlockedShopItemsType_1.push_back(2);
    game.shop()->Init();
    cells = game.Cells();
    ASSERT_EQ(cells.size(), 3u);  // the old cells are off the content at once
    EXPECT_EQ(game.Price(cells[2]), "");
    EXPECT_EQ(game.Tint(cells[2]), cells[2]->unlockedColor);
    EXPECT_EQ(game.Tint(cells[0]), cells[0]->activeColor);
    game.shop()->OnShopTab_2_Clicked();
    EXPECT_EQ(game.Cells().size(), 2u);
}

TEST(Shop, APriceEqualToTheCoinsIsRefusedAndOneCoinMoreBuysAndSelects) {
    ShopScene game;
    game.Open();
    game.profile().coins = 500;
    game.Tap(game.Cells()[1]);
    EXPECT_EQ(game.profile().coins, 500);
    EXPECT_EQ(game.profile().activeShopItemType_1_Index, 0);
    game.profile().coins = 501;
    game.Tap(game.Cells()[1]);
    EXPECT_EQ(game.profile().coins, 1);
    EXPECT_EQ(game.shop()->currencyLabel->text, "1");
    EXPECT_EQ(game.profile().activeShopItemType_1_Index, 1);
    PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.coins, 1);
    EXPECT_EQ(stored.unlockedShopItemsType_1, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(stored.activeShopItemType_1_Index, 1);
    std::vector<Olvex::ShopUiItem*> cells = game.Cells();
    EXPECT_EQ(game.Tint(cells[1]), cells[1]->activeColor);
    EXPECT_EQ(game.Tint(cells[0]), cells[0]->unlockedColor);
    game.Tap(cells[0]);  // an owned car: selected, no coins taken
    EXPECT_EQ(game.profile().activeShopItemType_1_Index, 0);
    EXPECT_EQ(game.profile().coins, 1);
}

TEST(Shop, ProfileIdsTheListsDoNotHaveAreSkippedWithALogLine) {
    ShopScene game;
    game.profile().unlockedShopItemsType_1 = {0, 7, -1, 2};
    sky::LogCapture log;
    game.Open();
    std::vector<Olvex::ShopUiItem*> cells = game.Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(game.Price(cells[2]), "");
    int skipped = 0;
    for (const auto& line : log.lines())
        skipped += line.text.find("skipped") != std::string::npos;
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0}));  // the file is left as it is
}

TEST(Shop, TheCoinVideoPaysFiveHundredOncePerSceneLoad) {
    ShopScene game;
    game.Open();
    game.shop()->rvButton->Press();
    game.Frames(1);  // the reward arrives at the end of the frame
    EXPECT_EQ(game.profile().coins, 500);
    EXPECT_EQ(game.Stored().coins, 500);
    EXPECT_EQ(game.shop()->currencyLabel->text, "500");
    EXPECT_FALSE(game.shop()->rvButton->interactable);
    game.shop()->rvButton->Press();
    game.Frames(1);
    EXPECT_EQ(game.profile().coins, 500);
    game.gm()->ReloadScene();
    game.Frames(2);
    game.Open();
    EXPECT_TRUE(game.shop()->rvButton->interactable);
    game.shop()->rvButton->Press();
    game.Frames(1);
    EXPECT_EQ(game.profile().coins, 1000);
}

// The automation driver and scene bindings name an item by its kind and id; what changes is the shop's own entry.
TEST(Shop, TheDriverBuysAndSelectsTheShopsOwnEntriesByTheirIds) {
    ShopScene game;
    const auto& call = *sky::AutomationCommands::Find("call");
    auto shopCall = [&](const char* method, sky::Json args) {
        return call(game.engine(), {{"component", "ShopManager"}, {"method", method}, {"args", std::move(args)}});
    };
    shopCall("OpenShopOnTap", sky::Json::array());
    ASSERT_EQ(game.Cells().size(), 3u);
    EXPECT_EQ(shopCall("GetItemById", {1})["result"]["price"], 500);
    EXPECT_TRUE(shopCall("GetItemById", {9})["result"].is_null());
    shopCall("BuyItem", {{{"shopItemType", 0}, {"itemId", 2}}, true});
    EXPECT_TRUE(game.shop()->shopItems_1[2].isUnlocked);
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(game.profile().coins, 0);                                 // granted, no coins taken
    shopCall("BuyItem", {{{"shopItemType", 0}, {"itemId", 7}}, true});  // no such car: nothing
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0, 2}));
    shopCall("Init", sky::Json::array());
    const std::string cell = game.Cells()[2]->gameObject()->Path();
    call(game.engine(), {{"path", cell},
                         {"component", "ShopUiItem"},
                         {"method", "OnSelectButtonTapped"},
                         {"args", {{{"shopItemType", 0}, {"itemId", 2}}}}});
    EXPECT_EQ(game.Stored().activeShopItemType_1_Index, 2);
    std::vector<Olvex::ShopUiItem*> cells = game.Cells();
    EXPECT_EQ(game.Tint(cells[2]), cells[2]->activeColor);
    shopCall("CloseShopOnTap", sky::Json::array());
    EXPECT_FALSE(game.shop()->localShopView->gameObject()->activeSelf());
}

// A stored selection that is no item of its list shows item 0 as the one selected; the profile is not repaired.
TEST(Shop, ASelectionOutsideTheListsShowsItemZeroSelected) {
    for (int32_t stored : {99, -1}) {
        SCOPED_TRACE(stored);
        ShopScene game;
        game.profile().activeShopItemType_1_Index = stored;
        game.profile().activeShopItemType_2_Index = stored;
        game.Open();
        std::vector<Olvex::ShopUiItem*> cells = game.Cells();
        ASSERT_EQ(cells.size(), 3u);
        EXPECT_EQ(game.Tint(cells[0]), cells[0]->activeColor);
        game.shop()->OnShopTab_2_Clicked();
        cells = game.Cells();
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(game.Tint(cells[0]), cells[0]->activeColor);
        EXPECT_EQ(game.profile().activeShopItemType_1_Index, stored);
    }
}
