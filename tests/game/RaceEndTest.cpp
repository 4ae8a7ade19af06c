// The race's end against the real game manager: AI cars that cross the finish in the same second past the
// allowed number fail the level once, and a player who crosses the line is not given the win when the level
// fails during the one-second wait.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "race/AIDriver.h"
#include "race/PlayerScript.h"
#include "tests/game/GameSceneFixture.h"

using Olvex::GameManager;

namespace {

struct RaceEnd {
    RaceEnd() {
        game.Launch();
        game.Frames(1);
        gm = game.gm();
        gm->inGame = true;  // racing
        sky::GameObject* line = game.engine().CreateObject("Finish");
        line->tag = "FN";
        finish = line->AddComponent<sky::BoxCollider>();
        finish->isTrigger = true;
    }
    AIDriver* AiCar(int i) { return game.engine().CreateObject("CarAI" + std::to_string(i))->AddComponent<AIDriver>(); }
    void Seconds(double s) { game.engine().RunSeconds(s, 1.0 / 60); }

    GameScene game;
    GameManager* gm = nullptr;
    sky::BoxCollider* finish = nullptr;
};

TEST(RaceEnd, AiCarsCrossingInTheSameSecondPastTheLimitFailTheLevelOnce) {
    RaceEnd race;
    for (int i = 0; i < 4; ++i) {
        race.AiCar(i)->OnTriggerEnter(*race.finish);
        race.Seconds(0.1);
    }
    race.Seconds(0.5);
    EXPECT_EQ(race.gm->enemiesFinished, 0) << "counted one second after each crossing";
    EXPECT_TRUE(race.gm->inGame);
    race.Seconds(0.6);
    EXPECT_EQ(race.gm->enemiesFinished, 3) << "the fourth arrives after the fail and is not counted";
    EXPECT_FALSE(race.gm->inGame);
    EXPECT_TRUE(race.game.mm()->failView->activeSelf());
}

TEST(RaceEnd, NoWinWhenTheLevelFailsDuringTheFinishWait) {
    RaceEnd race;
    for (int i = 0; i < 3; ++i)
        race.AiCar(i)->OnTriggerEnter(*race.finish);  // counted at 1 s: the third fails the level
    race.Seconds(0.5);
    auto* player = race.game.engine().CreateObject("CarArrow")->AddComponent<PlayerScript>();
    player->OnTriggerEnter(*race.finish);
    EXPECT_TRUE(race.gm->levelFinished);
    EXPECT_EQ(race.gm->levelScore, 50);
    race.Seconds(1.2);
    EXPECT_FALSE(race.gm->inGame);
    EXPECT_TRUE(race.game.mm()->failView->activeSelf());
    EXPECT_FALSE(race.game.mm()->winView->activeSelf());
    EXPECT_EQ(race.game.Stored().currentLevel, 1) << "a failed level is not advanced";
}

TEST(RaceEnd, ThePlayersFinishWinsOneSecondLaterAndAdvancesTheLevel) {
    RaceEnd race;
    race.game.mm()->UpdateLevelStartLabels();  // as the race's start does: the bar runs to the level's target
    auto* player = race.game.engine().CreateObject("CarArrow")->AddComponent<PlayerScript>();
    player->OnTriggerEnter(*race.finish);
    race.Seconds(0.9);
    EXPECT_TRUE(race.gm->inGame);
    // The finish's bonus shows on the score label and the level's progress bar before the win.
    EXPECT_EQ(race.game.mm()->currentScoreLabel->text, "SCORE: 50");
    EXPECT_EQ(race.game.mm()->levelProgressLabel->value(), 50);
    race.Seconds(0.2);
    EXPECT_FALSE(race.gm->inGame);
    EXPECT_TRUE(race.game.mm()->winView->activeSelf());
    EXPECT_EQ(race.game.Stored().currentLevel, 2);
    EXPECT_EQ(race.game.Stored().coins, 50);
}

}  // namespace
