// The real program, headless, driven by the automation driver: the fail view's level skip plays end to end
// with a video and does nothing without one, the stand-ins' settings change while the game runs, the social
// SDK hides the game, the app's pause reaches the advertising SDK, and the events file lists what the game sent.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"
#include "tests/platform/sdk/SdkEventsFile.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::vector<sky::Json> answers;  // the automation answers, one per command
    std::string err;                 // standard error: the log
};

ProgramRun RunGame(const TempDataDir& dir, const std::string& args, const std::vector<sky::Json>& script) {
    const std::string in = dir / "script.jsonl", out = dir / "out.txt", err = dir / "err.txt";
    std::string text;
    for (const sky::Json& cmd : script)
        text += cmd.dump() + "\n";
    TempDataDir::WriteFile(in, text);
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY + "' --headless --data-dir '" +
                            dir.path() + "/data' --automation - " + args + " <'" + in + "' >'" + out + "' 2>'" + err +
                            "'";
    const int status = std::system(cmd.c_str());
    ProgramRun run{WEXITSTATUS(status), {}, TempDataDir::ReadFile(err)};
    std::istringstream lines(TempDataDir::ReadFile(out));
    for (std::string line; std::getline(lines, line);)
        run.answers.push_back(sky::Json::parse(line, nullptr, false));
    return run;
}

const sky::Json kSkip = {{"cmd", "call"}, {"component", "GameManager"}, {"method", "ShowRewardedToSkipLevel"}};
const sky::Json kLevel = {{"cmd", "get"}, {"component", "LevelManager"}, {"field", "currentLevel"}};
sky::Json Wait(int frames) { return {{"cmd", "wait"}, {"frames", frames}}; }

TEST(ServicesProgram, TheFailViewsLevelSkipPlaysWithAVideoAndDoesNothingWithoutOne) {
    TempDataDir dir;
    const sky::Json fail = {{"cmd", "call"}, {"component", "GameManager"}, {"method", "FailGameAtCurrentLevel"}};
    const sky::Json reload = {{"cmd", "call"}, {"component", "GameManager"}, {"method", "ReloadScene"}};
    const sky::Json tapSkip = {{"cmd", "tap"}, {"path", "UI/Fail/Skip"}};
    const ProgramRun run = RunGame(dir, "",
                                   {{{"cmd", "wait"}, {"seconds", 2.5}},
                                    fail,
                                    Wait(2),
                                    tapSkip,
                                    Wait(2),
                                    kLevel,  // 5: won by the video
                                    reload,
                                    Wait(3),
                                    fail,
                                    Wait(2),
                                    {{"cmd", "sdkConfig"}, {"set", {{"rewardedVideoAvailable", false}}}},
                                    tapSkip,
                                    Wait(2),
                                    kLevel,  // 13: no video, nothing happened
                                    {{"cmd", "onHideGame"}, {"isGameShown", false}},
                                    {{"cmd", "appPause"}, {"paused", true}},
                                    {{"cmd", "quit"}}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(run.answers.size(), 17u) << run.err;
    for (const sky::Json& a : run.answers)
        EXPECT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_EQ(run.answers[3]["hit"], "UI/Fail/Skip");
    EXPECT_EQ(run.answers[5]["value"], 2);
    EXPECT_EQ(run.answers[10]["config"]["rewardedVideoAvailable"], false);
    EXPECT_EQ(run.answers[13]["value"], 2);
    EXPECT_EQ(run.answers[14]["timeScale"], 0.0f);

    const std::vector<sky::Json> events = ReadSdkEvents(dir / "data");
    std::vector<bool> available;
    std::vector<std::string> progression;
    int shown = 0;
    for (const sky::Json& l : events) {
        if (l["call"] == "isRewardedVideoAvailable") available.push_back(l["result"]);
        if (l["call"] == "showRewardedVideo") ++shown;
        if (l["call"] == "addProgressionEvent")
            progression.push_back(std::to_string(l["status"].get<int>()) + ":" + l["level"].get<std::string>());
    }
    EXPECT_EQ(available, (std::vector<bool>{true, false}));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(progression, (std::vector<std::string>{"3:1", "2:1", "3:2"}));
    const std::vector<std::string> calls = SdkCalls(events);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"social.onHideGame", "ads.onApplicationPause"}));
    EXPECT_EQ(events.back()["paused"], true);
}

TEST(ServicesProgram, CommandLineSettingsAndRefusedKeys) {
    TempDataDir dir;
    const ProgramRun none = RunGame(dir, "--rewarded-video none",
                                    {{{"cmd", "wait"}, {"seconds", 2.5}}, kSkip, Wait(2), kLevel, {{"cmd", "quit"}}});
    ASSERT_EQ(none.exitCode, 0) << none.err;
    ASSERT_EQ(none.answers.size(), 5u) << none.err;
    EXPECT_EQ(none.answers[3]["value"], 1);
    EXPECT_NE(none.err.find("no rewarded video available (placement Default)"), std::string::npos) << none.err;

    const std::string badKey = "NOT-A-KEY-secret";
    const ProgramRun refused = RunGame(dir, "--attribution-key " + badKey, {{{"cmd", "quit"}}});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.err.find("attributionKey is refused"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find(badKey), std::string::npos) << refused.err;
}

}  // namespace
