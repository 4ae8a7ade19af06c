// The real program, headless: the profile file appears on a first run and is loaded on the next, and the
// automation driver's NextLevel calls advance the stored level once each across scene reloads.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/PlayerGameProfile.h"
#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

// What one finished process left behind. The two streams stay apart so that answers can be parsed
// line by line while the log is searched or shown on failure.
struct ProgramRun {
    int exitCode;
    std::string out;  // standard output: the automation answers
    std::string err;  // standard error: the log
};

ProgramRun RunGame(const TempDataDir& dir, const std::string& args, const std::string& script = "") {
    const std::string in = dir / "script.jsonl", out = dir / "out.txt", err = dir / "err.txt";
    std::ofstream(in) << script;
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY +
                            "' --headless --data-dir '" + dir.path() + "/data' " + args + " <'" + in + "' >'" + out +
                            "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), TempDataDir::ReadFile(out), TempDataDir::ReadFile(err)};
}

// Reads the file directly instead of asking DataManager, so a test sees what the ended process
// really saved. The 999 is the id used in the file name when no game supplies another.
PlayerGameProfile StoredProfile(const TempDataDir& dir) {
    PlayerGameProfile p;
    from_json(sky::Json::parse(TempDataDir::ReadFile(dir / "data/DataCache/999_playerGameProfile.json")), p);
    return p;
}

}  // namespace

TEST(Program, FirstRunWritesTheProfileAndTheNextRunLoadsIt) {
    TempDataDir dir;
    ProgramRun first = RunGame(dir, "--seconds 3");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.err.find("PlayerGameProfile not found, creating one..."), std::string::npos) << first.err;
    EXPECT_EQ(StoredProfile(dir).currentLevel, 1);

    // Same directory as before, so this run starts with the profile that the first one wrote.
    ProgramRun second = RunGame(dir, "--seconds 3");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("PlayerGameProfile found, loading values..."), std::string::npos) << second.err;
}

TEST(Program, NextLevelThroughAutomationAdvancesTheStoredLevelAcrossReloads) {
    TempDataDir dir;
    std::string script = "{\"cmd\":\"wait\",\"seconds\":1.5}\n";
    for (int i = 0; i < 3; ++i)
        script +=
            "{\"cmd\":\"call\",\"path\":\"Managers/Game\",\"component\":\"GameManager\",\"method\":\"NextLevel\","
            "\"args\":[]}\n"
            "{\"cmd\":\"wait\",\"frames\":3}\n"
            "{\"cmd\":\"get\",\"path\":\"Managers/"
            "Levels\",\"component\":\"LevelManager\",\"field\":\"currentLevel\"}\n";
    script += "{\"cmd\":\"quit\"}\n";
    ProgramRun run = RunGame(dir, "--automation -", script);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    std::vector<int> levels;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        sky::Json answer = sky::Json::parse(line, nullptr, false);
        ASSERT_FALSE(answer.is_discarded()) << line;
        ASSERT_TRUE(answer.value("ok", false)) << line;
        if (answer.contains("value")) levels.push_back(answer["value"].get<int>());
    }
    EXPECT_EQ(levels, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(StoredProfile(dir).currentLevel, 4);
}

TEST(Program, TappingPlayRunsTheCountdownIntoTheRace) {
    TempDataDir dir;
    // The manager is reached by its type alone: the script need not know where the scene keeps it.
    const std::string get = "{\"cmd\":\"get\",\"component\":\"GameManager\",\"field\":\"inGame\"}\n";
    const std::string script =
        "{\"cmd\":\"wait\",\"seconds\":1.5}\n"
        "{\"cmd\":\"tap\",\"path\":\"UI/Main/Play\"}\n"
        "{\"cmd\":\"wait\",\"seconds\":3.0}\n" +
        get + "{\"cmd\":\"wait\",\"seconds\":1.0}\n" + get + "{\"cmd\":\"quit\"}\n";
    ProgramRun run = RunGame(dir, "--automation -", script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<bool> inGame;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        sky::Json answer = sky::Json::parse(line, nullptr, false);
        ASSERT_TRUE(!answer.is_discarded() && answer.value("ok", false)) << line;
        if (answer.contains("value")) inGame.push_back(answer["value"].get<bool>());
    }
    EXPECT_EQ(inGame, (std::vector<bool>{false, true}));  // still counting at 3 s, racing after 3.62 s
}

TEST(Program, BrokenLevelCyclesStopTheProgramWithTheFieldToFix) {
    TempDataDir dir;
    // The shipped assets, with a game scene whose second cycle is one level short.
    const std::string assets = dir / "assets";
    std::filesystem::create_directories(assets + "/scenes");
    for (const auto& entry : std::filesystem::directory_iterator(std::string(SKY_SOURCE_DIR) + "/assets"))
        if (entry.path().filename() != "scenes")
            std::filesystem::create_directory_symlink(entry.path(), assets + "/" + entry.path().filename().string());
    for (const char* scene : {"Preload.json", "Game.json"})
        std::filesystem::copy_file(std::string(SKY_SOURCE_DIR) + "/assets/scenes/" + scene,
                                   assets + "/scenes/" + scene);
    sky::Json game = sky::Json::parse(TempDataDir::ReadFile(assets + "/scenes/Game.json"));
    for (auto& manager : game["objects"][0]["children"])
        if (manager["name"] == "Levels") manager["components"][0]["levelCycleData"][1]["levelNumbers"] = {4, 2};
    std::ofstream(assets + "/scenes/Game.json") << game.dump(1);

    ProgramRun run = RunGame(dir, "--assets '" + assets + "' --seconds 3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("levelCycleData[1].levelNumbers"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Managers/Levels"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "data/DataCache/999_playerGameProfile.json"));
}
