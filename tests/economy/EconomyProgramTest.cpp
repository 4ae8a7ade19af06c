// The real program, headless, through the automation driver: a car bought in the shop takes the player's
// place on the grid at once and the profile file holds the purchase; the car taken on the reward screen with a
// video is the car the next level starts and races in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

using sky::Json;

constexpr double kGo = 3.62;     // the countdown's length, seconds
constexpr double kReload = 1.5;  // seconds for the scene to load again
constexpr const char* kProfile = "data/DataCache/999_playerGameProfile.json";

Json Wait(double seconds) { return {{"cmd", "wait"}, {"seconds", seconds}}; }
Json Tap(const std::string& path) { return {{"cmd", "tap"}, {"path", path}}; }
Json Shown(const std::string& path) { return {{"cmd", "find"}, {"path", path}}; }
Json Get(const char* component, const char* field) {
    return {{"cmd", "get"}, {"component", component}, {"field", field}};
}
Json Text(const std::string& path) {
    return {{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}};
}
Json PlayerCars() { return {{"cmd", "components"}, {"component", "PlayerScript"}}; }

// A player on level 1 with `coins`, owning and driving car 0 and wheel 0.
void WriteProfile(const TempDataDir& dir, int coins) {
    Json p = {{"currentGameId", 999},
              {"currentLevel", 1},
              {"bestScore", 0},
              {"coins", coins},
              {"currentAdCycle", 1},
              {"unlockedShopItemsType_1", {0}},
              {"unlockedShopItemsType_2", {0}},
              {"activeShopItemIndex", 0},
              {"activeShopItemType_1_Index", 0},
              {"activeShopItemType_2_Index", 0},
              {"activeThemeIndex", 0},
              {"currentLevelsCycleData", {{"cycleName", ""}, {"cycleIndex", 0}, {"levelNumbers", {1, 2, 3, 4, 5}}}},
              {"progressToReward", 0}};
    TempDataDir::WriteFile(dir / kProfile, p.dump());
}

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

// The one player's car of the scene: its object's path.
std::string OnlyPlayerCar(const Json& answer) {
    const Json& list = answer["components"];
    EXPECT_EQ(list.size(), 1u) << "one player's car on the grid: " << answer.dump();
    return list.empty() ? "" : list[0]["path"].get<std::string>();
}

}  // namespace

TEST(EconomyProgram, ACarBoughtInTheShopReplacesThePlayersCarAndTheProfileFileHoldsIt) {
    TempDataDir dir;
    WriteProfile(dir, 1000);
    // The shop's first build names its car cells "Car <id> #<cell>": car 2 (the Rocket, 800 coins) is cell 3,
    // car 8 (3000 coins, more than the player has) cell 9.
    const std::string cells = "UI/Shop/Scroll/Content/";
    const std::vector<Json> c = {Wait(1.5),
                                 Tap("UI/Main/ShopButton"),
                                 Wait(0.1),
                                 Shown("UI/Shop"),
                                 Tap(cells + "Car 8 #9"),
                                 Wait(0.1),
                                 Get("PlayerScript", "carID"),
                                 Tap(cells + "Car 2 #3"),
                                 Wait(0.1),
                                 Get("PlayerScript", "carID"),
                                 PlayerCars(),
                                 Text("UI/Persistent/Currency/Label"),
                                 Tap("UI/Shop/Close"),
                                 Wait(0.1),
                                 Shown("UI/Main")};
    const std::vector<Json> a = RunProgram(dir, c);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_TRUE(a[3]["active"].get<bool>()) << "the shop";
    EXPECT_EQ(a[4]["hit"], cells + "Car 8 #9");
    EXPECT_EQ(a[6]["value"], "Arrow") << "too dear: nothing bought";
    EXPECT_EQ(a[7]["hit"], cells + "Car 2 #3");
    EXPECT_EQ(a[9]["value"], "Rocket") << "the bought car is driven at once";
    EXPECT_EQ(OnlyPlayerCar(a[10]), "LevelObjects/Level1/CarRocket(Clone)");
    EXPECT_EQ(a[11]["value"], "200");
    EXPECT_TRUE(a[14]["active"].get<bool>());
    const Json stored = Json::parse(TempDataDir::ReadFile(dir / kProfile));
    EXPECT_EQ(stored["coins"], 200);
    EXPECT_EQ(stored["unlockedShopItemsType_1"], Json::array({0, 2}));
    EXPECT_EQ(stored["activeShopItemType_1_Index"], 2);
}

TEST(EconomyProgram, TheRewardCarTakenWithAVideoIsTheCarTheNextLevelRacesIn) {
    TempDataDir dir;
    WriteProfile(dir, 0);
    const std::vector<Json> c = {
        Wait(1.5),
        Tap("UI/Main/Play"),
        Wait(kGo),
        {{"cmd", "call"}, {"component", "GameManager"}, {"method", "WinGameAtCurrentLevel"}},
        Wait(1.5),  // the win waits a second before its view
        Shown("UI/Win"),
        Tap("UI/Win/Next"),  // CONTINUE: the coins fly for 1.8 s, then the reward screen offers a car
        Wait(1.9),
        Shown("UI/Reward"),
        Tap("UI/Reward/Take"),  // a video is there: the reward comes at the end of the tap's frame
        {{"cmd", "wait"}, {"frames", 3}},
        Wait(2 + kReload),  // confetti, the fade, the reload
        Shown("UI/Main"),
        Get("LevelManager", "currentLevel"),
        Get("PlayerScript", "carID"),
        Tap("UI/Main/Play"),
        Wait(kGo + 1),
        Get("GameManager", "inGame"),
        Get("PlayerScript", "carID"),
        PlayerCars()};
    const std::vector<Json> a = RunProgram(dir, c);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_TRUE(a[5]["active"].get<bool>()) << "the win view";
    EXPECT_TRUE(a[8]["active"].get<bool>()) << "the reward screen";
    EXPECT_EQ(a[9]["hit"], "UI/Reward/Take");
    EXPECT_TRUE(a[12]["active"].get<bool>()) << "the main view of the next level";
    EXPECT_EQ(a[13]["value"], 2);
    // Counter 2 with car 0 owned and the reward order 1 to 5: car 1, the Comet.
    EXPECT_EQ(a[14]["value"], "Comet");
    EXPECT_EQ(a[17]["value"], true) << "the next level's race runs";
    EXPECT_EQ(a[18]["value"], "Comet");
    EXPECT_EQ(OnlyPlayerCar(a[19]), "LevelObjects/Level2/CarComet(Clone)");
    const Json stored = Json::parse(TempDataDir::ReadFile(dir / kProfile));
    EXPECT_EQ(stored["unlockedShopItemsType_1"], Json::array({0, 1}));
    EXPECT_EQ(stored["activeShopItemType_1_Index"], 1);
    EXPECT_EQ(stored["currentLevel"], 2);
}
