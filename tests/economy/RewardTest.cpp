// The level reward: which car is offered, taking it with a video, declining, and the confetti.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/AutomationCommands.h"
#include "platform/core/DataError.h"
#include "platform/core/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "tests/economy/ShopScene.h"

TEST(Reward, TheOfferFollowsTheCounterOverTheCarsNotOwned) {
    RewardManager rewards;
    rewards.shopItemIndex = {1, 2, 3, 4, 5};
    const int32_t expected[] = {1, 2, 3, 1, 1, 1, 2, 3, 1};  // counters 2 to 10, car 0 owned
    for (int32_t counter = 2; counter <= 10; ++counter)
        EXPECT_EQ(rewards.CalculateIndex(counter, {0}, 9), expected[counter - 2]) << "counter " << counter;
    for (int32_t counter = 2; counter <= 10; ++counter) {
        EXPECT_EQ(rewards.CalculateIndex(counter, {0, 1, 2, 3, 4}, 9), 5);  // one left: always it
        EXPECT_EQ(rewards.CalculateIndex(counter, {0, 1, 2, 3}, 9), 4);     // two left: the first
        const int32_t owned = rewards.CalculateIndex(counter, {0, 1, 2, 3, 4, 5}, 9);
        EXPECT_TRUE(owned >= 0 && owned <= 5);  // all owned: an owned one
        const int32_t valid = rewards.CalculateIndex(counter, {1, 2, 3, 4, 5, 40, -2}, 3);
        EXPECT_TRUE(valid == 1 || valid == 2) << "only ids of the car list are offered, not " << valid;
    }
    rewards.shopItemIndex = {1};
    EXPECT_EQ(rewards.CalculateIndex(3, {1, 17}, 2), 1);
    EXPECT_EQ(rewards.CalculateIndex(3, {17}, 2), 1);
    EXPECT_EQ(rewards.CalculateIndex(3, {1}, 0), 0);  // nothing valid to draw: car 0
}

TEST(Reward, TakingTheCarSavesItsUnlockAndSelectionThenReloadsIntoIt) {
    ShopScene game;
    game.gm()->WinGameAtCurrentLevel();
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    ASSERT_NE(view, nullptr);
    view->Init();  // the menus' hand-over
    ASSERT_NE(view->rewardShopItem, nullptr);
    game.Frames(1);
    EXPECT_EQ(view->GetComponent<sky::Animator>()->currentState(), "Offer");
    EXPECT_EQ(view->rewardShopItem->itemId, 1);  // counter 2, order 1, 2: car 1
    EXPECT_FALSE(view->rvNoThanksButtn->gameObject()->activeSelf());
    view->rvButton->Press();
    game.Frames(1);
    EXPECT_TRUE(view->rewarded());
    PlayerGameProfile stored = game.Stored();  // saved before the reload
    EXPECT_EQ(stored.unlockedShopItemsType_1, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(stored.activeShopItemType_1_Index, 1);
    EXPECT_GT(view->parent->childCount(), 0);  // confetti
    view->rvButton->Press();                   // no second reward
    game.Frames(20);                           // the celebration plays, the screen rocking
    auto* animator = view->GetComponent<sky::Animator>();
    EXPECT_TRUE(animator->GetBool("Go"));
    EXPECT_EQ(animator->currentState(), "Celebrate");
    EXPECT_GT(std::abs(view->transform()->localEulerAngles().z), 0.5f);
    game.Frames(130);  // past the no-thanks delay, up to the reload at 2 s
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0, 1}));
    game.Frames(2);
    EXPECT_NE(game.gm(), nullptr);
    EXPECT_EQ(game.gm()->activeProfile.currentLevel, 2);
}

TEST(Reward, AnOwnedCarOfferedAgainIsSelectedButNotListedTwice) {
    ShopScene game;
    game.profile().unlockedShopItemsType_1 = {0, 1, 2};  // the whole order owned
    game.gm()->WinGameAtCurrentLevel();
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    view->Init();
    ASSERT_NE(view->rewardShopItem, nullptr);
    const int32_t offered = view->rewardShopItem->itemId;
    EXPECT_TRUE(offered >= 0 && offered <= 2) << offered;
    view->rvButton->Press();
    game.Frames(1);
    const PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.unlockedShopItemsType_1, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(stored.activeShopItemType_1_Index, offered);
}

TEST(Reward, NoThanksShowsAfterTwoSecondsAndReloadsWithoutTheCar) {
    ShopScene game;
    game.gm()->WinGameAtCurrentLevel();
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    view->Init();
    game.Frames(110);  // 1.83 s
    EXPECT_FALSE(view->rvNoThanksButtn->gameObject()->activeSelf());
    game.Frames(15);
    ASSERT_TRUE(view->rvNoThanksButtn->gameObject()->activeSelf());
    view->rvNoThanksButtn->Press();
    EXPECT_TRUE(view->fadeOut->activeSelf());
    game.Frames(40);
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0}));
    EXPECT_EQ(sky::FindObjectOfType<WinRewardView>(true)->rewardShopItem, nullptr);  // a fresh scene
}

TEST(Reward, NoConfettiForZeroPieces) {
    ShopScene game;
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    view->FallingConfettiFX(0);
    EXPECT_EQ(view->parent->childCount(), 0);
    view->FallingConfettiFX(3);
    EXPECT_EQ(view->parent->childCount(), 3);
}

// The offer read and chosen through the automation driver: the car given is the shop's entry of that id.
TEST(Reward, TheDriverReadsAndSetsTheOfferAndTakesIt) {
    ShopScene game;
    game.gm()->WinGameAtCurrentLevel();
    const auto& call = *sky::AutomationCommands::Find("call");
    const auto& get = *sky::AutomationCommands::Find("get");
    const auto& set = *sky::AutomationCommands::Find("set");
    const sky::Json rewards = {{"component", "RewardManager"}, {"args", sky::Json::array()}};
    sky::Json offer = rewards;
    offer["method"] = "GetCurrentLevelReward";
    EXPECT_EQ(call(game.engine(), offer)["result"]["itemId"], 1);  // counter 2, order 1, 2
    sky::Json index = rewards;
    index["method"] = "CalculateIndex";
    EXPECT_EQ(call(game.engine(), index)["result"], 1);
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    view->Init();
    const std::string path = view->gameObject()->Path();
    const sky::Json field = {{"path", path}, {"component", "WinRewardView"}, {"field", "rewardShopItem"}};
    EXPECT_EQ(get(game.engine(), field)["value"]["itemId"], 1);
    sky::Json choose = field;
    choose["value"] = {{"itemId", 2}};
    set(game.engine(), choose);
    EXPECT_EQ(view->rewardShopItem, &game.shop()->shopItems_1[2]);
    call(game.engine(), {{"path", path}, {"component", "WinRewardView"}, {"method", "GiveRewardOnComplete"}});
    EXPECT_TRUE(game.shop()->shopItems_1[2].isUnlocked);
    const PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.unlockedShopItemsType_1, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(stored.activeShopItemType_1_Index, 2);
    call(game.engine(), {{"path", path}, {"component", "WinRewardView"}, {"method", "GiveRewardOnComplete"}});
    EXPECT_EQ(game.Stored().unlockedShopItemsType_1, (std::vector<int32_t>{0, 2}));  // rewards once
}

// Each piece draws, in order: its colour, its turn, its width and height scale, its place across the top, its
// fall time, its start delay and its end turn; a seed gives the same shower every time.
TEST(Reward, ConfettiDrawsEachPiecesValuesInItsOrder) {
    ShopScene game;
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    const sky::UiRect r = view->parent->GetComponent<sky::RectTransform>()->rect();
    const sky::Random::State state = sky::Random::GetState();
    view->FallingConfettiFX(2);
    sky::Random::SetState(state);
    ASSERT_EQ(view->parent->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const sky::Color colour = view->colorsFX[size_t(sky::Random::Range(0, int(view->colorsFX.size())))];
        const float turn = float(sky::Random::Range(0, 360));
        const float sx = sky::Random::Range(0.5f, 1.0f);
        const float sy = sky::Random::Range(0.3f, 1.0f);
        const float x = sky::Random::Range(-r.width / 2, r.width / 2);
        sky::Random::Range(0.8f, 1.6f);  // fall time
        sky::Random::Range(0.0f, 3.0f);  // start delay
        sky::Random::Range(0, 360);      // end turn
        sky::Transform* piece = view->parent->GetChild(i);
        EXPECT_EQ(piece->gameObject()->GetComponent<sky::Image>()->color, colour);
        EXPECT_NEAR(std::remainder(piece->localEulerAngles().z - turn, 360.0f), 0, 1e-2f);
        EXPECT_FLOAT_EQ(piece->localScale().x, sx);
        EXPECT_FLOAT_EQ(piece->localScale().y, sy);
        EXPECT_FLOAT_EQ(piece->localPosition().x, x);
        EXPECT_FLOAT_EQ(piece->localPosition().y, r.y + r.height + 20);  // above the top edge
        EXPECT_FALSE(piece->gameObject()->activeSelf());                 // until its delay is over
    }
}

namespace {
// The first component of `type` anywhere in the scene document.
sky::Json* ComponentIn(sky::Json& node, const std::string& type) {
    if (node.is_object() && node.value("type", std::string()) == type) return &node;
    if (node.is_object() || node.is_array())
        for (auto& child : node)
            if (sky::Json* found = ComponentIn(child, type)) return found;
    return nullptr;
}
}  // namespace

// Shop lists whose ids are not their positions or whose kinds are not their list's, a reward order naming no
// car, and confetti without colours or a rectangle to fall across: each stops the load at its field.
TEST(EconomyData, ItemListsRewardOrderAndConfettiTheGameCannotUseAreRefusedAtLoad) {
    struct Case {
        const char* field;
        void (*damage)(sky::Json&);
    };
    const Case cases[] = {
        {"shopItems_1[1]", [](sky::Json& g) { (*ComponentIn(g, "ShopManager"))["shopItems_1"][1]["itemId"] = 2; }},
        {"shopItems_2[0]",
         [](sky::Json& g) { (*ComponentIn(g, "ShopManager"))["shopItems_2"][0]["shopItemType"] = 0; }},
        {"shopItemIndex[1]",
         [](sky::Json& g) {
             (*ComponentIn(g, "RewardManager"))["shopItemIndex"] = {1, 3};
         }},
        {"colorsFX", [](sky::Json& g) { (*ComponentIn(g, "WinRewardView"))["colorsFX"] = sky::Json::array(); }},
        {"parent", [](sky::Json& g) { (*ComponentIn(g, "WinRewardView"))["parent"] = "UI/Reward/Fade"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        GameScene game;
        sky::Json scene = ShopSceneJson();
        c.damage(scene);
        game.WriteRaw("scenes/Game.json", scene.dump());
        WriteRewardAnimations(game);
        try {
            game.Launch();
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) { EXPECT_EQ(e.field, c.field); }
    }
}

// Taken before the no-thanks delay is over: the no-thanks button never shows, and the video button is off.
TEST(Reward, OnceTheCarIsTakenNoThanksNeverShowsAndTheVideoButtonIsOff) {
    ShopScene game;
    game.gm()->WinGameAtCurrentLevel();
    auto* view = sky::FindObjectOfType<WinRewardView>(true);
    view->Init();
    game.Frames(60);  // 1 s
    view->rvButton->Press();
    game.Frames(1);
    ASSERT_TRUE(view->rewarded());
    EXPECT_FALSE(view->rvButton->interactable);
    game.Frames(70);  // 2.2 s: past the no-thanks delay, before the reload at 3 s
    EXPECT_FALSE(view->rvNoThanksButtn->gameObject()->activeSelf());
}
