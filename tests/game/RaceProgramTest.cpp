// The real program, headless, through the automation driver: Play tapped, the player's car driven by an input
// source (the autopilot), the shipped first level raced to its end, a win or a fail within 90 s of game time
// for every seed; and with the player's car held on the grid, the AI cars finish and fail the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

constexpr double kRaceLimit = 90;  // game seconds from "GO!" within which every race ends
constexpr double kGo = 3.62;       // the countdown's length, seconds
constexpr double kPoll = 2;        // seconds between two looks at the race

// One run of the program: its automation answers, in order.
std::vector<sky::Json> RunRace(const TempDataDir& dir, uint64_t seed, const sky::Json& driver) {
    std::string script = "{\"cmd\":\"wait\",\"seconds\":1.5}\n" + driver.dump() +
                         "\n{\"cmd\":\"tap\",\"path\":\"UI/Main/Play\"}\n";
    script += "{\"cmd\":\"wait\",\"seconds\":" + std::to_string(kGo) + "}\n";
    for (double t = 0; t < kRaceLimit; t += kPoll) {
        script += "{\"cmd\":\"wait\",\"seconds\":" + std::to_string(kPoll) + "}\n";
        for (const char* field : {"inGame", "levelFinished", "enemiesFinished"})
            script += "{\"cmd\":\"get\",\"component\":\"GameManager\",\"field\":\"" + std::string(field) + "\"}\n";
    }
    script += "{\"cmd\":\"quit\"}\n";
    const std::string in = dir / "script.jsonl", out = dir / "out.txt", err = dir / "err.txt";
    TempDataDir::WriteFile(in, script);
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY + "' --headless --seed " +
                            std::to_string(seed) + " --data-dir '" + dir.path() + "/data' --automation - <'" + in +
                            "' >'" + out + "' 2>'" + err + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << TempDataDir::ReadFile(err);
    std::vector<sky::Json> answers;
    std::string text = TempDataDir::ReadFile(out);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        answers.push_back(sky::Json::parse(text.substr(at, end - at)));
    return answers;
}

// How the race ended: after how many seconds from "GO!", and whether the player finished first.
struct Ending {
    double seconds = -1;  // -1: still racing at the limit
    bool playerFinished = false;
    int enemiesFinished = 0;
};

Ending Watch(const std::vector<sky::Json>& answers) {
    Ending e;
    std::vector<sky::Json> values;
    for (const sky::Json& a : answers) {
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
        if (a.contains("value")) values.push_back(a["value"]);
    }
    for (size_t i = 0; i + 2 < values.size(); i += 3) {
        if (values[i].get<bool>()) continue;  // inGame
        e.seconds = kPoll * double(i / 3 + 1);
        e.playerFinished = values[i + 1].get<bool>();
        e.enemiesFinished = values[i + 2].get<int>();
        break;
    }
    return e;
}

TEST(RaceProgram, EveryRaceEndsInAWinOrAFailWithinNinetySecondsForSeedsOneToTwenty) {
    int wins = 0, fails = 0;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        TempDataDir dir;
        const Ending e = Watch(RunRace(dir, seed, {{"cmd", "input"}, {"autopilot", true}}));
        ASSERT_GT(e.seconds, 0) << "seed " << seed << ": still racing after " << kRaceLimit << " s";
        // A fail is the third AI car counted; a win is the player's finish with fewer counted.
        const bool failed = e.enemiesFinished > 2;
        EXPECT_TRUE(failed || e.playerFinished) << "seed " << seed << " ended neither way";
        (failed ? fails : wins) += 1;
    }
    std::printf("20 races: %d won, %d failed\n", wins, fails);
}

TEST(RaceProgram, AiCarsFinishAndFailTheLevelWhileThePlayerStands) {
    TempDataDir dir;
    const Ending e = Watch(RunRace(dir, 1, {{"cmd", "input"}, {"throttle", 0}, {"brake", 0}}));
    ASSERT_GT(e.seconds, 0) << "the AI cars never finished";
    EXPECT_FALSE(e.playerFinished);
    EXPECT_EQ(e.enemiesFinished, 3);
}

}  // namespace
