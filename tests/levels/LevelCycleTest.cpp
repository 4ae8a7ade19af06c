// Level order: the counter read in authored cycles, then in cycles drawn once and kept in the profile.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "levels/EnvironmentManager.h"
#include "platform/core/DataError.h"
#include "platform/core/Log.h"
#include "tests/game/GameSceneFixture.h"

namespace {

// Plays `count` levels from a fresh install: each win advances the level, then the scene reloads.
// Returns the level number played at each counter value.
std::vector<int> PlayThrough(GameScene& game, int count) {
    std::vector<int> played;
    game.Launch();
    game.Frames(1);
    for (int i = 0; i < count; ++i) {
        played.push_back(game.PlayedLevel());
        game.gm()->NextLevel();
        game.Frames(2);  // the reload happens at the end of the frame, the start-up in the next
    }
    return played;
}

}  // namespace

TEST(LevelCycles, AuthoredCyclesPlayInOrderThenDrawnCyclesOfDistinctLevels) {
    GameScene game;  // 5 levels, cycles of 3: {2,4,1}, {5,3,2}
    std::vector<int> played = PlayThrough(game, 12);
    EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + 6), (std::vector<int>{2, 4, 1, 5, 3, 2}));
    for (int c = 0; c < 2; ++c) {  // cycles 2 and 3 were drawn
        std::set<int> distinct(played.begin() + 6 + 3 * c, played.begin() + 9 + 3 * c);
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_GE(*distinct.begin(), 1);
        EXPECT_LE(*distinct.rbegin(), 5);
    }
    PlayerGameProfile stored = game.Stored();
    EXPECT_EQ(stored.currentLevel, 13);
    EXPECT_EQ(stored.currentLevelsCycleData.cycleName, "Random");
    EXPECT_EQ(stored.currentLevelsCycleData.cycleIndex, 4);
    EXPECT_EQ(game.lm()->currentLevelInCycle, 1);
    EXPECT_EQ(game.lm()->gameCycleIndex, 4);
}

TEST(LevelCycles, LastPositionOfACycleThenTheNextCycleIsSavedInTheSameStep) {
    GameScene game;
    game.Launch();
    game.Frames(1);
    for (int i = 0; i < 2; ++i) {
        game.gm()->NextLevel();
        game.Frames(2);
    }
    // Counter 3 = cycleLength x 1: the last position of cycle 0.
    EXPECT_EQ(game.lm()->currentLevel, 3);
    EXPECT_EQ(game.lm()->currentLevelInCycle, 3);
    EXPECT_EQ(game.PlayedLevel(), 1);
    game.gm()->NextLevel();                    // the reload comes at the end of the frame
    PlayerGameProfile stored = game.Stored();  // on disk before anything else happens
    EXPECT_EQ(stored.currentLevel, 4);
    EXPECT_EQ(stored.currentLevelsCycleData.cycleName, "Cycle1");
    EXPECT_EQ(stored.currentLevelsCycleData.cycleIndex, 1);
    // The level in play changes only with the next load.
    EXPECT_EQ(game.PlayedLevel(), 1);
}

TEST(LevelCycles, WithoutAuthoredCyclesTheFirstProfileStartsOnADrawnCycle) {
    GameSceneSetup setup;
    setup.cycles.clear();
    setup.cycleLength = 5;  // as many as there are levels: a permutation
    GameScene game(setup);
    game.Launch();
    PlayerGameProfile stored = game.Stored();  // written at creation, before the level is prepared
    EXPECT_EQ(stored.currentLevel, 1);
    EXPECT_EQ(stored.currentLevelsCycleData.cycleName, "Random");
    EXPECT_EQ(stored.currentLevelsCycleData.cycleIndex, 0);
    std::vector<int32_t> sorted = stored.currentLevelsCycleData.levelNumbers;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    game.Frames(1);
    EXPECT_EQ(game.PlayedLevel(), stored.currentLevelsCycleData.levelNumbers[0]);
}

TEST(LevelCycles, RestartInTheMiddleOfADrawnCycleReplaysTheStoredOrder) {
    GameScene game;
    PlayThrough(game, 7);  // counter 8: position 2 of drawn cycle 2
    const std::vector<int32_t> order = game.Stored().currentLevelsCycleData.levelNumbers;
    ASSERT_EQ(game.Stored().currentLevelsCycleData.cycleIndex, 2);

    sky::Random::InitState(999);  // a different draw would show if anything were drawn again
    game.Launch();
    game.Frames(1);
    EXPECT_EQ(game.lm()->currentLevelInCycle, 2);
    EXPECT_EQ(game.PlayedLevel(), order[1]);
    game.gm()->NextLevel();
    game.Frames(2);
    EXPECT_EQ(game.PlayedLevel(), order[2]);
    EXPECT_EQ(game.Stored().currentLevelsCycleData.levelNumbers, order);
}

TEST(LevelCycles, AStoredCycleThatNoLongerFitsTheLevelsIsReplacedAndReported) {
    GameScene game;
    game.Launch();
    PlayerGameProfile p = game.Stored();
    p.currentLevel = 2;
    p.currentLevelsCycleData.levelNumbers = {1, 9, 2};  // from a build with more levels
    ProfileManager::Save(p);
    sky::LogCapture log;
    game.Launch();
    game.Frames(1);
    EXPECT_EQ(game.PlayedLevel(), 4);  // cycle 0, position 2
    EXPECT_EQ(game.Stored().currentLevelsCycleData.levelNumbers, (std::vector<int32_t>{2, 4, 1}));
    bool reported = false;
    for (auto& line : log.lines())
        reported |= line.level == sky::LogLevel::Error;
    EXPECT_TRUE(reported);
}

TEST(LevelCycles, AStoredLevelBelowOneIsRepairedToTheFirstLevel) {
    for (int stored : {0, -4}) {
        SCOPED_TRACE(stored);
        GameScene game;
        game.Launch();
        PlayerGameProfile p = game.Stored();
        p.currentLevel = stored;
        ProfileManager::Save(p);
        sky::LogCapture log;
        game.Launch();
        game.Frames(1);
        EXPECT_EQ(game.lm()->currentLevel, 1);
        EXPECT_EQ(game.PlayedLevel(), 2);  // cycle 0, position 1
        EXPECT_TRUE(log.Contains("is below 1; playing level 1"));
    }
}

TEST(LevelCycles, BrokenAuthoredDataStopsTheLoadWithTheFieldToFix) {
    struct Case {
        const char* what;
        int levels, cycleLength;
        std::vector<std::vector<int32_t>> cycles;
        const char* field;
    };
    const Case cases[] = {
        {"cycle shorter than cycleLength", 5, 3, {{2, 4}}, "levelCycleData[0].levelNumbers"},
        {"level number above the levels", 5, 3, {{2, 4, 1}, {1, 6, 2}}, "levelCycleData[1].levelNumbers[1]"},
        {"level number zero", 5, 3, {{0, 4, 1}}, "levelCycleData[0].levelNumbers[0]"},
        {"cycleLength above the levels", 2, 3, {}, "cycleLength"},
        {"cycleLength zero", 5, 0, {}, "cycleLength"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameSceneSetup setup;
        setup.levels = c.levels;
        setup.cycleLength = c.cycleLength;
        setup.cycles = c.cycles;
        GameScene game(setup);
        try {
            game.Launch();
            ADD_FAILURE() << "loaded";
        } catch (const sky::DataError& e) {
            EXPECT_EQ(e.field, c.field);
            EXPECT_EQ(e.objectPath, "Managers/Levels");
            EXPECT_EQ(e.file, "scenes/Game.json");
        }
        EXPECT_FALSE(std::filesystem::exists(game.ProfilePath()));  // stopped before any profile was made
    }
}

TEST(LevelCycles, AuthoredCycleIndexMustBeItsPosition) {
    GameScene game;
    sky::Json doc = GameScene::SceneJson({});
    doc["objects"][0]["children"][1]["components"][0]["levelCycleData"][1]["cycleIndex"] = 5;
    game.WriteRaw("scenes/Game.json", doc.dump());
    try {
        game.Launch();
        ADD_FAILURE() << "loaded";
    } catch (const sky::DataError& e) {
        EXPECT_EQ(e.field, "levelCycleData[1].cycleIndex");
        EXPECT_NE(std::string(e.what()).find("position 1"), std::string::npos) << e.what();
    }
}

TEST(LevelCycles, ALevelObjectWithoutLevelConfigIsReported) {
    GameScene game;
    sky::Json doc = GameScene::SceneJson({});
    doc["objects"][2]["children"][2]["components"] = sky::Json::array();
    game.WriteRaw("scenes/Game.json", doc.dump());
    try {
        game.Launch();
        ADD_FAILURE() << "loaded";
    } catch (const sky::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("LevelData/Level3"), std::string::npos) << e.what();
    }
}

TEST(LevelCycles, DrawnCyclesHoldCycleLengthDistinctLevelsInRange) {
    GameScene game;
    game.Launch();
    Olvex::LevelManager* lm = game.lm();
    for (int round = 0; round < 200; ++round) {
        std::vector<int32_t> drawn = lm->GenerateRandomLevelCycleLevels(lm->levels);
        ASSERT_EQ(drawn.size(), 3u);
        std::set<int32_t> distinct(drawn.begin(), drawn.end());
        ASSERT_EQ(distinct.size(), 3u);
        ASSERT_GE(*distinct.begin(), 1);
        ASSERT_LE(*distinct.rbegin(), 5);
    }
}

TEST(EnvironmentThemes, ThemeFollowsTheLevelCounterWithItsIrregularWrap) {
    // Four themes of five levels: the first pass is regular; from the second the last theme is shorter.
    struct Run {
        int first, last, theme;
    };
    const Run runs[] = {{1, 5, 0},   {6, 10, 1},  {11, 15, 2}, {16, 20, 3}, {21, 25, 0}, {26, 30, 1},
                        {31, 35, 2}, {36, 38, 3}, {39, 44, 0}, {45, 49, 1}, {50, 54, 2}, {55, 57, 3}};
    for (const Run& r : runs)
        for (int level = r.first; level <= r.last; ++level)
            EXPECT_EQ(EnvironmentManager::ThemeIndexForLevel(level, 4, 5), r.theme) << "level " << level;
    EXPECT_EQ(EnvironmentManager::ThemeIndexForLevel(58, 4, 5), 0);
    for (int level = 1; level < 5000; level += 7) {
        const int theme = EnvironmentManager::ThemeIndexForLevel(level, 3, 4);
        ASSERT_GE(theme, 0);
        ASSERT_LE(theme, 2);
    }
    EXPECT_EQ(EnvironmentManager::ThemeIndexForLevel(9, 1, 1), 0);  // one theme of one level
}
