// Score, coins, the results board, the best score at a fail, and one outcome per level, on the small grid of
// five cars with six result rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <set>

#include "levels/LevelManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/sdk/SdkModule.h"
#include "tests/game/FieldSceneFixture.h"

using Olvex::GameManager;

namespace {

// The race running after "GO!", the player leading unless told otherwise.
struct Racing {
    explicit Racing(const FieldSetup& setup = {}) : game(setup) {
        game.Launch();
        game.Frames(1);
        gm = game.gm();
        gm->StartGameAtCurrentLevel();
        game.Seconds(4);
        EXPECT_TRUE(gm->inGame);
    }
    // Race progress by scene order of the cars: the player's car is the last one listed.
    void Progress(std::vector<int32_t> progress) {
        std::vector<VehicleController*> cars = sky::FindObjectsOfType<VehicleController>();
        for (size_t i = 0; i < cars.size() && i < progress.size(); ++i)
            cars[i]->raceProgress = progress[i];
    }
    LeaderboardItem& Row(int i) { return game.mm()->LeaderboardItems[size_t(i)]; }

    FieldScene game;
    GameManager* gm = nullptr;
};

}  // namespace

TEST(Results, FirstWithThreeKnockOutsPays450AndTheBoardShowsThePointsBeforeTheMultiplier) {
    Racing r;
    r.Progress({3, 2, 5, 1, 9});  // the player leads
    r.game.race()->AIkillCount = 3;
    r.gm->levelScore = (50 + 100) * 3;
    r.gm->WinGameAtCurrentLevel();

    EXPECT_EQ(r.game.Stored().coins, 450);
    EXPECT_EQ(r.game.mm()->winGemsAmount->text, "+450");
    EXPECT_EQ(r.Row(0).name->text, "YOU!");
    EXPECT_EQ(r.Row(0).reward->text, "150");
    EXPECT_EQ(r.Row(0).kills->text, "x3");
    EXPECT_EQ(r.Row(0).bg->color, r.game.mm()->playerLeaderboardColor);
    const std::set<std::string> names = {"Nova", "Blitz", "Vega", "Rook", "Jett", "Pike"};
    for (int b = 1; b < 5; ++b) {
        SCOPED_TRACE(b);
        EXPECT_TRUE(r.Row(b).parent->activeSelf());
        EXPECT_TRUE(names.count(r.Row(b).name->text)) << r.Row(b).name->text;
        const int reward = std::stoi(r.Row(b).reward->text);
        const int step = 6 - b;  // rows - b
        EXPECT_TRUE(reward >= step + 50 && reward <= 4 * step + 50 && (reward - 50) % step == 0) << reward;
        EXPECT_EQ(r.Row(b).kills->text, "x0") << "level 1";
    }
    EXPECT_FALSE(r.Row(5).parent->activeSelf()) << "six rows, five cars";
    EXPECT_EQ(r.game.Stored().currentLevel, 2);
    EXPECT_TRUE(r.game.mm()->winView->activeSelf());
}

TEST(Results, AiKnockOutsAreMadeUpFromLevelFourAndASeedGivesTheSameBoard) {
    struct Case {
        int32_t level;
        std::set<std::string> kills;
    };
    for (const Case& c : {Case{1, {"x0"}}, Case{3, {"x0"}}, Case{4, {"x1", "x2"}}, Case{9, {"x1", "x2"}}}) {
        SCOPED_TRACE(c.level);
        std::vector<std::string> boards[2];
        for (std::vector<std::string>& board : boards) {
            Racing r;
            r.gm->lm->currentLevel = c.level;
            sky::Random::InitState(99);
            r.gm->WinGameAtCurrentLevel();
            for (int b = 0; b < 5; ++b) {
                board.push_back(r.Row(b).reward->text + " " + r.Row(b).kills->text);
                if (r.Row(b).name->text != "YOU!") { EXPECT_TRUE(c.kills.count(r.Row(b).kills->text)); }
            }
        }
        EXPECT_EQ(boards[0], boards[1]);
    }
}

TEST(Results, FourthPlacePaysTheFinishAloneAndTheRowShowsTheWholeScore) {
    Racing r;
    r.Progress({5, 6, 7, 1, 4});  // three AI cars ahead of the player
    r.game.Frames(2);             // the standings run on even frames
    ASSERT_EQ(r.game.race()->playerPos, 4);
    sky::GameObject* line = r.game.engine().CreateObject("Finish");
    line->tag = "FN";
    auto* finish = line->AddComponent<sky::BoxCollider>();
    finish->isTrigger = true;
    r.game.Player()->OnTriggerEnter(*finish);
    r.game.engine().RunSeconds(1.2, 1.0 / 60);
    EXPECT_EQ(r.game.Stored().coins, 50);
    EXPECT_EQ(r.Row(3).name->text, "YOU!");
    EXPECT_EQ(r.Row(3).reward->text, "50");
    EXPECT_EQ(r.Row(3).kills->text, "x0");
}

TEST(Score, AddScoreBonusAndTarget) {
    struct Case {
        int32_t modifier;
        bool addBonus, combineBoth;
        int32_t score, bonus;  // after one call from 0 and 0
    };
    for (const Case& c : {Case{5, true, true, 0, 5}, Case{5, true, false, 1, 5}, Case{5, false, false, 1, 0},
                          Case{5, false, true, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.addBonus << c.combineBoth);
        Racing r;
        r.gm->OnAddScore(c.modifier, c.addBonus, c.combineBoth);
        EXPECT_EQ(r.gm->levelScore, c.score);
        EXPECT_EQ(r.gm->levelBonusScore, c.bonus);
        EXPECT_EQ(r.game.mm()->currentScoreLabel->text, "SCORE: " + std::to_string(c.score + c.bonus));
        EXPECT_TRUE(r.gm->inGame);
    }
    // Level 2 of the scene has the target 200. Reaching it wins once; points past it win nothing more.
    Racing r;
    r.gm->levelScore = 199;
    r.gm->OnAddScore(5, true, true);
    EXPECT_TRUE(r.gm->inGame) << "the bonus alone leaves the score below the target";
    r.gm->AddDummyScore();
    EXPECT_FALSE(r.gm->inGame);
    EXPECT_EQ(r.game.Stored().coins, 200);
    r.gm->AddDummyScore();
    r.gm->AddDummyBonus();
    EXPECT_EQ(r.game.Stored().coins, 200);
    EXPECT_EQ(r.game.Stored().currentLevel, 2);
    EXPECT_EQ(r.gm->previousLevelScores.size(), 1u);
}

TEST(Coins, CanBuyIsStrictAndCoinsStopAtTheLimit) {
    GameScene game;
    game.Launch();
    game.Frames(1);
    GameManager* gm = game.gm();
    gm->activeProfile.coins = 100;
    EXPECT_FALSE(gm->CanBuy(100));
    EXPECT_TRUE(gm->CanBuy(99));
    gm->activeProfile.coins = 101;
    EXPECT_TRUE(gm->CanBuy(100));
    gm->AddDummyCoins();
    EXPECT_EQ(game.Stored().coins, 1101);
    gm->OnAddCoins(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(game.Stored().coins, std::numeric_limits<int32_t>::max());
}

TEST(Fail, ANewBestIsShownAndSavedAndAnEqualScoreWritesNothing) {
    Racing r;
    r.gm->levelScore = 175;
    r.gm->FailGameAtCurrentLevel();
    EXPECT_EQ(r.game.mm()->failScoreLabel->text, "NEW BEST: 175");
    EXPECT_EQ(r.game.mm()->bestScoreLabel->text, "BEST: 175");
    EXPECT_EQ(r.game.Stored().bestScore, 175);
    EXPECT_TRUE(r.game.mm()->failView->activeSelf());
    EXPECT_FALSE(r.gm->inGame);
    for (VehicleController* car : sky::FindObjectsOfType<VehicleController>())
        EXPECT_TRUE(car->rigid->isKinematic);

    // The retry: the same score again is no new best, and the profile file is not written.
    r.gm->ReloadScene();
    r.game.Frames(2);
    GameManager* gm = r.game.gm();
    ASSERT_FALSE(gm->levelFailed) << "a fresh game manager";
    EXPECT_EQ(gm->bestScore, 175);
    std::filesystem::remove(r.game.ProfilePath());
    gm->StartGameAtCurrentLevel();
    r.game.Seconds(4);
    gm->levelScore = 175;
    gm->FailGameAtCurrentLevel();
    EXPECT_EQ(r.game.mm()->failScoreLabel->text, "SCORE: 175");
    EXPECT_FALSE(std::filesystem::exists(r.game.ProfilePath()));
}

TEST(Outcome, ALevelEndsOnceAndOnlyTheRewardedSkipWinsAFailedOne) {
    {
        SCOPED_TRACE("four AI finishers");
        Racing r;
        for (int i = 0; i < 3; ++i)
            r.gm->AddCountToFinishedEnemies();
        EXPECT_TRUE(r.game.mm()->failView->activeSelf());
        r.gm->levelScore = 500;  // a later count must not fail (and save a best) again
        r.gm->AddCountToFinishedEnemies();
        EXPECT_EQ(r.gm->bestScore, 0);
        r.gm->WinGameAtCurrentLevel();  // the player's finish after the fail
        EXPECT_EQ(r.game.Stored().coins, 0);
        EXPECT_EQ(r.game.Stored().currentLevel, 1);
    }
    {
        SCOPED_TRACE("a fail after a win");
        Racing r;
        r.gm->levelScore = 100;
        r.gm->WinGameAtCurrentLevel();
        r.gm->FailGameAtCurrentLevel();
        r.gm->WinGameAtCurrentLevel();
        EXPECT_TRUE(r.game.mm()->winView->activeSelf());
        EXPECT_EQ(r.gm->bestScore, 0);
        EXPECT_EQ(r.game.Stored().coins, 100);
        EXPECT_EQ(r.game.Stored().currentLevel, 2);
    }
    {
        SCOPED_TRACE("the rewarded skip after a fail");
        FieldSetup setup;
        setup.services = true;
        Racing r(setup);
        r.gm->levelScore = 60;
        r.gm->FailGameAtCurrentLevel();
        r.gm->ShowRewardedToSkipLevel();
        r.game.Frames(1);
        EXPECT_TRUE(r.game.mm()->winView->activeSelf());
        EXPECT_EQ(r.game.Stored().coins, 60);
        EXPECT_EQ(r.game.Stored().currentLevel, 2);
        r.gm->ShowRewardedToSkipLevel();  // a second video wins nothing more
        r.game.Frames(1);
        EXPECT_EQ(r.game.Stored().coins, 60);
        EXPECT_EQ(r.game.Stored().currentLevel, 2);
    }
}
