// Whatever the stored profile holds, the game plays on from it: progress is saved back where it was read,
// numbers at their limits stop there, and what killed saves left behind is cleared at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>

#include "persistence/ProfileManager.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "tests/game/GameSceneFixture.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A launched game's profile with the given changes, stored as the next launch will find it.
template <class Change>
void Store(GameScene& game, Change change) {
    PlayerGameProfile p = game.Stored();
    change(p);
    TempDataDir::WriteFile(game.ProfilePath(), ProfileManager::ToJsonText(p) + "\n");
}

}  // namespace

TEST(StoredProfile, AProfileOfAnotherGameIdKeepsItsProgressAcrossLaunches) {
    GameScene game;
    game.Launch();
    Store(game, [](PlayerGameProfile& p) {
        p.currentGameId = 5;
        p.currentLevel = 2;
        p.coins = 40;
    });
    sky::LogCapture log;
    game.Launch();
    game.Frames(1);
    EXPECT_EQ(game.lm()->currentLevel, 2);
    game.gm()->OnAddCoins(10);
    game.gm()->NextLevel();
    game.Frames(2);

    game.Launch();  // the next launch reads what the last one wrote
    game.Frames(1);
    EXPECT_EQ(game.lm()->currentLevel, 3);
    EXPECT_EQ(game.gm()->activeProfile.coins, 50);
    EXPECT_EQ(game.Stored().currentGameId, 999);
    EXPECT_FALSE(std::filesystem::exists(game.data() / "DataCache/5_playerGameProfile.json"));
    EXPECT_TRUE(log.Contains("holds currentGameId 5"));
}

TEST(StoredProfile, CountersAtTheirLimitStayThereInsteadOfOverflowing) {
    GameScene game;  // cycles of 3 levels
    game.Launch();
    Store(game, [](PlayerGameProfile& p) {
        p.currentLevel = kMax;
        p.coins = kMax - 5;
        p.currentAdCycle = kMax;
    });
    game.Launch();
    game.Frames(1);
    game.gm()->StartGameAtCurrentLevel();
    EXPECT_EQ(game.mm()->currentLevelLabel->text, "Level 2147483647");
    EXPECT_EQ(game.mm()->nextLevelProgLabel->text, "2147483648");

    game.gm()->OnAddCoins(100);
    EXPECT_EQ(game.Stored().coins, kMax);
    game.gm()->NextLevel();
    EXPECT_EQ(game.Stored().currentLevel, kMax);
    game.Frames(2);
    EXPECT_EQ(game.lm()->currentLevel, kMax);
    EXPECT_GE(game.lm()->currentLevelInCycle, 1);
    EXPECT_LE(game.lm()->currentLevelInCycle, 3);

    game.gm()->adCooldown = 0;
    game.gm()->ShowInterstitialAtWinOrFail();
    EXPECT_EQ(game.Stored().currentAdCycle, kMax);
}

TEST(StoredProfile, ACycleIndexOfAnySizeIsReplacedByTheLevelsOwnCycle) {
    // 1431655765 x 3 wraps in 32 bits to a position that seems to fit level 2.
    for (int32_t index : {kMax, kMin, 1431655765, -1}) {
        SCOPED_TRACE(index);
        GameScene game;
        game.Launch();
        Store(game, [&](PlayerGameProfile& p) {
            p.currentLevel = 2;
            p.currentLevelsCycleData.cycleIndex = index;
        });
        sky::LogCapture log;
        game.Launch();
        game.Frames(1);
        EXPECT_EQ(game.lm()->gameCycleIndex, 0);
        EXPECT_EQ(game.lm()->currentLevelInCycle, 2);
        EXPECT_EQ(game.PlayedLevel(), 4);  // cycle 0 is {2, 4, 1}
        EXPECT_EQ(game.Stored().currentLevelsCycleData.cycleIndex, 0);
        EXPECT_TRUE(log.Contains("does not fit level 2"));
    }
}

TEST(StoredProfile, TemporaryFilesOfKilledSavesAreRemovedAtStartUp) {
    GameScene game;                                     // a data directory this run has not started on yet
    const std::string dead = std::to_string(kMax - 1);  // above any process id the system hands out
    const std::string own = std::to_string(::getpid());
    const std::string leftovers[] = {
        game.ProfilePath() + ".tmp." + dead,
        game.ProfilePath() + ".tmp." + own,
        game.data() / ("settings.json.tmp." + dead),
    };
    const std::string kept[] = {
        game.ProfilePath() + ".tmp.1",  // a running process's save in progress
        game.data() / "DataCache/notes.tmp.txt",
        game.data() / "DataCache/.tmp.12",
    };
    for (const std::string& path : leftovers)
        TempDataDir::WriteFile(path, "{\"coins\":");
    for (const std::string& path : kept)
        TempDataDir::WriteFile(path, "keep");
    game.Launch();
    for (const std::string& path : leftovers)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}
