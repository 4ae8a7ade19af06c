// The autoplay bot through the real program, headless: its lines (one per level played, in order, a win or a
// fail each) over the first fifteen levels (every shipped track, the three authored cycles and the drawing of
// the first random one) and the profile it leaves, which must hold what the lines add up to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

struct Line {
    int level = 0;
    std::string result;
    int place = 0, kills = 0, coins = 0, unlocked = 0;
    double seconds = 0, lead = 0;
};

// Runs the program; its exit code, its standard output in `out` and its error output in `err`.
int RunProgram(const TempDataDir& dir, const std::string& arguments, std::string& out, std::string& err) {
    const std::string outFile = dir / "out.txt", errFile = dir / "err.txt";
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY + "' --headless --data-dir '" +
                            dir.path() + "/data' " + arguments + " >'" + outFile + "' 2>'" + errFile + "'";
    const int status = std::system(cmd.c_str());
    out = TempDataDir::ReadFile(outFile);
    err = TempDataDir::ReadFile(errFile);
    return WEXITSTATUS(status);
}

// The bot's lines, one per level: "level=3 result=win place=1 kills=0 coins=175 seconds=22.4 unlocked=0 lead=2.1".
// Read with sscanf: <regex> trips g++ 12's maybe-uninitialized warning in the sanitizer build.
std::vector<Line> Lines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        int level = 0, place = 0, kills = 0, coins = 0, unlocked = 0;
        double seconds = 0, lead = 0;
        char result[16] = {};
        if (std::sscanf(row.c_str(), "level=%d result=%15s place=%d kills=%d coins=%d seconds=%lf unlocked=%d lead=%lf",
                        &level, result, &place, &kills, &coins, &seconds, &unlocked, &lead) != 8)
            continue;
        const std::string r = result;
        if (r != "win" && r != "fail" && r != "timeout") continue;
        lines.push_back({level, r, place, kills, coins, unlocked, seconds, lead});
    }
    return lines;
}

TEST(AutoplayProgram, PlaysTheLevelsThroughTheScreensAndTheProfileHoldsWhatTheLinesAddUpTo) {
    TempDataDir dir;
    std::string out, err;
    constexpr int kLevels = 15;
    ASSERT_EQ(RunProgram(dir, "--seed 3 --autoplay " + std::to_string(kLevels), out, err), 0) << err;
    const std::vector<Line> lines = Lines(out);
    ASSERT_EQ(lines.size(), size_t(kLevels)) << out;
    int level = 1, wins = 0, coins = 0, unlocked = 0;
    for (const Line& l : lines) {
        SCOPED_TRACE("level " + std::to_string(l.level));
        // A win moves on to the next level, a fail plays the same one again.
        EXPECT_EQ(l.level, level);
        ASSERT_NE(l.result, "timeout");
        EXPECT_GE(l.place, 1);
        EXPECT_LE(l.place, 8);
        EXPECT_GT(l.seconds, 5);
        EXPECT_LT(l.seconds, 120);
        EXPECT_GE(l.coins, 0);
        if (l.result == "win") {
            // At least the finish's 50 and the place's bonus are paid out.
            EXPECT_GE(l.coins, 50);
            // First over the line: ahead of every AI car; behind one: the lead says by how much.
            if (l.place == 1) EXPECT_GT(l.lead, 0);
            else EXPECT_LT(l.lead, 0);
            ++wins;
            ++level;
        } else {
            EXPECT_EQ(l.coins, 0) << "a fail pays nothing";
        }
        coins += l.coins;
        unlocked += l.unlocked;
    }
    EXPECT_GE(3 * wins, 2 * kLevels) << "the bot wins at least two levels in three";
    const sky::Json profile =
        sky::Json::parse(TempDataDir::ReadFile(dir / "data/DataCache/999_playerGameProfile.json"));
    EXPECT_EQ(profile["currentLevel"].get<int>(), 1 + wins);
    // The cycle stored is the one the next level is played in: past the three authored ones, a drawn one.
    const sky::Json& cycle = profile["currentLevelsCycleData"];
    EXPECT_EQ(cycle["cycleIndex"].get<int>(), wins / 5);
    if (wins >= 15) { EXPECT_EQ(cycle["cycleName"].get<std::string>(), "Random"); }
    EXPECT_EQ(profile["coins"].get<int>(), coins);
    std::set<int> owned;  // each car once
    for (const sky::Json& id : profile["unlockedShopItemsType_1"])
        owned.insert(id.get<int>());
    EXPECT_EQ(int(owned.size()), 1 + unlocked);
}

TEST(AutoplayProgram, RefusesAMissingOrOutOfRangeCount) {
    TempDataDir dir;
    for (const char* bad : {"--autoplay 0", "--autoplay many", "--autoplay"}) {
        SCOPED_TRACE(bad);
        std::string out, err;
        EXPECT_EQ(RunProgram(dir, bad, out, err), 2);
        EXPECT_NE(err.find("--autoplay"), std::string::npos) << err;
    }
}

}  // namespace
