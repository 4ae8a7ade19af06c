// The real program, headless, through the automation driver: Play tapped, the player's car driven by an input
// source (the autopilot), the shipped first level raced to its end, a win or a fail within 90 s of game time
// for every seed (every other one with the turbo needle tapped into its window at "GO!", which wins); and
// with the player's car held on the grid, the AI cars finish and fail the level.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

constexpr double kRaceLimit = 90;  // game seconds from "GO!" within which every race ends
constexpr double kGo = 3.62;       // the countdown's length, seconds
constexpr double kPoll = 2;        // seconds between two looks at the race

// Taps on the screen that swing the turbo needle into its window just before "GO!" (three quick ones, then
// one every 0.22 s against its sinking back).
std::string PerfectStartTaps() {
    const std::string tap = "{\"cmd\":\"tap\",\"x\":270,\"y\":600}\n";
    std::string s = "{\"cmd\":\"wait\",\"seconds\":2.6}\n";
    for (int i = 0; i < 3; ++i)
        s += tap + "{\"cmd\":\"wait\",\"frames\":2}\n";
    for (int i = 0; i < 3; ++i)
        s += "{\"cmd\":\"wait\",\"seconds\":0.22}\n" + tap;
    return s + "{\"cmd\":\"wait\",\"seconds\":0.2}\n";
}

// One run of the program: its automation answers, in order.
std::vector<sky::Json> RunRace(const TempDataDir& dir, uint64_t seed, const sky::Json& driver, bool perfectStart) {
    std::string script =
        "{\"cmd\":\"wait\",\"seconds\":1.5}\n" + driver.dump() + "\n{\"cmd\":\"tap\",\"path\":\"UI/Main/Play\"}\n";
    script += perfectStart ? PerfectStartTaps() : "{\"cmd\":\"wait\",\"seconds\":" + std::to_string(kGo) + "}\n";
    for (double t = 0; t < kRaceLimit; t += kPoll) {
        script += "{\"cmd\":\"wait\",\"seconds\":" + std::to_string(kPoll) + "}\n";
        for (const char* field : {"inGame", "levelFinished", "enemiesFinished"})
            script += "{\"cmd\":\"get\",\"component\":\"GameManager\",\"field\":\"" + std::string(field) + "\"}\n";
    }
    script += "{\"cmd\":\"get\",\"component\":\"RaceManager\",\"field\":\"playerPos\"}\n";
    script += "{\"cmd\":\"get\",\"component\":\"GameManager\",\"field\":\"levelScore\"}\n";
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

int StoredLevel(const TempDataDir& dir) {
    return sky::Json::parse(TempDataDir::ReadFile(dir / "data/DataCache/999_playerGameProfile.json"))["currentLevel"];
}

// How the race ended: after how many seconds from "GO!", whether the player finished, and how it stood then.
struct Ending {
    double seconds = -1;  // -1: still racing at the limit
    bool playerFinished = false;
    int enemiesFinished = 0;
    int playerPos = 0;   // the standings' place at the end
    int levelScore = 0;  // at the end
};

Ending Watch(const std::vector<sky::Json>& answers) {
    Ending e;
    std::vector<sky::Json> values;
    for (const sky::Json& a : answers) {
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
        if (a.contains("value")) values.push_back(a["value"]);
    }
    if (values.size() < 2) return e;
    e.playerPos = values[values.size() - 2].get<int>();
    e.levelScore = values.back().get<int>();
    values.resize(values.size() - 2);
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
    constexpr int kSeeds = 20;
    // Four programs at a time: each is one process on one core.
    std::vector<std::unique_ptr<TempDataDir>> dirs;  // made here: a data directory sets process-wide paths
    for (int i = 0; i < kSeeds; ++i)
        dirs.push_back(std::make_unique<TempDataDir>());
    std::vector<std::vector<sky::Json>> answers(kSeeds);
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i; (i = next++) < kSeeds;) {
            const uint64_t seed = uint64_t(i + 1);
            // Every other race starts with the turbo needle tapped into its window.
            answers[size_t(i)] =
                RunRace(*dirs[size_t(i)], seed, {{"cmd", "input"}, {"autopilot", true}}, seed % 2 == 0);
        }
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back(worker);
    for (auto& w : workers)
        w.join();
    int wins = 0, fails = 0;
    for (int i = 0; i < kSeeds; ++i) {
        SCOPED_TRACE("seed " + std::to_string(i + 1));
        const Ending e = Watch(answers[size_t(i)]);
        ASSERT_GT(e.seconds, 0) << "still racing after " << kRaceLimit << " s";
        EXPECT_GE(e.playerPos, 1);
        EXPECT_LE(e.playerPos, 8);
        // A fail is the third AI car counted; a win is the player's finish with fewer counted, scored.
        const bool failed = e.enemiesFinished > 2;
        EXPECT_TRUE(failed || e.playerFinished) << "ended neither way";
        if (!failed) {
            EXPECT_GE(e.levelScore, 50);
            EXPECT_EQ(StoredLevel(*dirs[size_t(i)]), 2) << "a win advances the level";
        }
        (failed ? fails : wins) += 1;
    }
    std::printf("20 races: %d won, %d failed\n", wins, fails);
}

TEST(RaceProgram, AiCarsFinishAndFailTheLevelWhileThePlayerStands) {
    TempDataDir dir;
    const Ending e = Watch(RunRace(dir, 1, {{"cmd", "input"}, {"throttle", 0}, {"brake", 0}}, false));
    ASSERT_GT(e.seconds, 0) << "the AI cars never finished";
    EXPECT_FALSE(e.playerFinished);
    EXPECT_EQ(e.enemiesFinished, 3);
}

}  // namespace
