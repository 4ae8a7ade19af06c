// The real program, headless, through the automation driver, a level as the player lives it: Play, the race,
// the results board, CONTINUE and the reload into the next level; and a fail with a new best score followed by
// a retry. The profile file after each holds the coins, the level and the best score.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

using sky::Json;

constexpr double kGo = 3.62;     // the countdown's length, seconds
constexpr double kPoll = 2;      // seconds between two looks at the race
constexpr int kPolls = 60;       // looks at the race before giving up on its end
constexpr double kReload = 1.5;  // seconds for the scene to load again

Json Wait(double seconds) { return {{"cmd", "wait"}, {"seconds", seconds}}; }
Json Tap(const char* path) { return {{"cmd", "tap"}, {"path", path}}; }
Json Get(const char* component, const char* field) {
    return {{"cmd", "get"}, {"component", component}, {"field", field}};
}
Json Text(const std::string& path) {
    return {{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}};
}
Json Shown(const std::string& path) { return {{"cmd", "find"}, {"path", path}}; }

// Runs the program over `dir`'s data with the commands; the answers line up with them, one each.
std::vector<Json> RunProgram(const TempDataDir& dir, std::vector<Json> commands) {
    commands.push_back({{"cmd", "quit"}});
    std::string script;
    for (const Json& c : commands)
        script += c.dump() + "\n";
    const std::string in = dir / "script.jsonl", out = dir / "out.txt", err = dir / "err.txt";
    TempDataDir::WriteFile(in, script);
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY +
                            "' --headless --seed 3 --data-dir '" + dir.path() + "/data' --automation - <'" + in +
                            "' >'" + out + "' 2>'" + err + "'";
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << TempDataDir::ReadFile(err);
    std::vector<Json> answers;
    const std::string text = TempDataDir::ReadFile(out);
    for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
        answers.push_back(Json::parse(text.substr(at, end - at)));
    EXPECT_EQ(answers.size(), commands.size()) << TempDataDir::ReadFile(err);
    if (!answers.empty()) answers.pop_back();  // the quit's
    for (const Json& a : answers)
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
    return answers;
}

Json Stored(const TempDataDir& dir) {
    return Json::parse(TempDataDir::ReadFile(dir / "data/DataCache/999_playerGameProfile.json"));
}

// Commands that watch the race until it ends: each look asks whether it still runs.
void WatchRace(std::vector<Json>& commands) {
    for (int i = 0; i < kPolls; ++i) {
        commands.push_back(Wait(kPoll));
        commands.push_back(Get("GameManager", "inGame"));
    }
}
// True when one of the looks saw the race over.
bool RaceEnded(const std::vector<Json>& answers, size_t firstLook) {
    for (size_t i = firstLook; i < firstLook + 2 * kPolls && i < answers.size(); i += 2)
        if (answers[i + 1].value("value", true) == false) return true;
    return false;
}

}  // namespace

TEST(LevelLoopProgram, AWonLevelShowsTheResultsPaysTheScoreAndContinuesIntoTheNextLevel) {
    TempDataDir dir;
    // The AI field may all finish first (the limit raised past it), so the player's car on the autopilot wins.
    std::vector<Json> c = {
        Wait(1.5),
        {{"cmd", "set"}, {"component", "GameManager"}, {"field", "enemiesFinishAllowed"}, {"value", 7}},
        {{"cmd", "input"}, {"autopilot", true}},
        Tap("UI/Main/Play"),
        Wait(kGo)};
    const size_t firstLook = c.size();
    WatchRace(c);
    const size_t board = c.size();
    c.push_back(Shown("UI/Win"));
    c.push_back(Get("GameManager", "levelScore"));
    c.push_back(Text("UI/Win/Gems/Amount"));
    for (int row = 1; row <= 6; ++row) {
        const std::string at = "UI/Win/Board/Row" + std::to_string(row);
        c.push_back(Shown(at));
        c.push_back(Text(at + "/Name"));
        c.push_back(Text(at + "/Reward"));
        c.push_back(Text(at + "/Kills"));
    }
    c.push_back(Get("RaceManager", "AIkillCount"));
    c.push_back(Tap("UI/Win/Next"));  // CONTINUE: the coins fly for 1.8 s, then the reward screen offers a car
    c.push_back(Wait(1.9));
    const size_t offer = c.size();
    c.push_back(Shown("UI/Reward"));
    c.push_back(Wait(2.1));  // its no-thanks button shows after 2 s and goes on without the car
    c.push_back(Tap("UI/Reward/NoThanks"));
    c.push_back(Wait(0.5 + kReload));
    const size_t after = c.size();
    c.push_back(Shown("UI/Main"));
    c.push_back(Get("LevelManager", "currentLevel"));

    const std::vector<Json> a = RunProgram(dir, c);
    ASSERT_EQ(a.size(), c.size());
    ASSERT_TRUE(RaceEnded(a, firstLook)) << "the race did not end";
    EXPECT_TRUE(a[board]["active"].get<bool>()) << "the win view";
    const int score = a[board + 1]["value"];
    EXPECT_GE(score, 50);
    EXPECT_EQ(a[board + 2]["value"], "+" + std::to_string(score));
    const int kills = a[board + 3 + 24]["value"];
    int players = 0;
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row + 1);
        const size_t at = board + 3 + 4 * size_t(row);
        EXPECT_TRUE(a[at]["active"].get<bool>()) << "eight cars fill the six rows";
        const std::string name = a[at + 1]["value"];
        EXPECT_FALSE(name.empty() || name == "-");
        if (name != "YOU!") continue;
        ++players;
        EXPECT_EQ(a[at + 2]["value"], std::to_string(score / std::max(kills, 1)));
        EXPECT_EQ(a[at + 3]["value"], "x" + std::to_string(kills));
    }
    EXPECT_LE(players, 1);
    EXPECT_TRUE(a[offer]["active"].get<bool>()) << "the reward screen";
    EXPECT_TRUE(a[after]["active"].get<bool>()) << "the main view of the next level";
    EXPECT_EQ(a[after + 1]["value"], 2);
    const Json stored = Stored(dir);
    EXPECT_EQ(stored["coins"], score);
    EXPECT_EQ(stored["currentLevel"], 2);
    EXPECT_EQ(stored["bestScore"], 0) << "the best score is kept at a fail only";
}

TEST(LevelLoopProgram, AFailShowsTheNewBestAndTheRetryPlaysTheSameLevelAgain) {
    TempDataDir dir;
    // The player's car stands on the grid; the race's score is set once it runs, and the AI cars fail the level.
    std::vector<Json> c = {Wait(1.5),
                           {{"cmd", "input"}, {"throttle", 0}, {"brake", 0}},
                           Tap("UI/Main/Play"),
                           Wait(kGo + 0.5),
                           {{"cmd", "set"}, {"component", "GameManager"}, {"field", "levelScore"}, {"value", 175}}};
    const size_t firstLook = c.size();
    WatchRace(c);
    const size_t fail = c.size();
    c.push_back(Shown("UI/Fail"));
    c.push_back(Text("UI/Fail/ScoreBadge/Score"));
    c.push_back(Tap("UI/Fail/Retry"));
    c.push_back(Wait(kReload));
    const size_t after = c.size();
    c.push_back(Shown("UI/Main"));
    c.push_back(Text("UI/Main/BestBadge/Best"));
    c.push_back(Get("LevelManager", "currentLevel"));

    const std::vector<Json> a = RunProgram(dir, c);
    ASSERT_EQ(a.size(), c.size());
    ASSERT_TRUE(RaceEnded(a, firstLook)) << "the AI cars never finished";
    EXPECT_TRUE(a[fail]["active"].get<bool>()) << "the fail view";
    EXPECT_EQ(a[fail + 1]["value"], "NEW BEST: 175");
    EXPECT_TRUE(a[after]["active"].get<bool>());
    EXPECT_EQ(a[after + 1]["value"], "BEST: 175");
    EXPECT_EQ(a[after + 2]["value"], 1);
    const Json stored = Stored(dir);
    EXPECT_EQ(stored["coins"], 0);
    EXPECT_EQ(stored["currentLevel"], 1);
    EXPECT_EQ(stored["bestScore"], 175);
}
