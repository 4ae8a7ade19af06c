// The four rewarded videos of the game through the real program, headless, as a player meets them: the win
// view's coin bonus and the reward screen's car after a won race, the shop's coin video and the fail view's
// level skip around a failed one. Each is tapped first with no video (the program starts with
// --rewarded-video none), when nothing may change, and then with one (switched on through sdkConfig), when
// its reward is paid once. After each tap the profile file is read, and the stand-in SDKs' events file must
// list, in that tap's frames, the availability asked and the show. The SDK keys, given on the command line,
// reach no file the program writes and no line it prints.
//
// The program is driven line by line through pipes, so a race is watched until it ends and no longer. Two
// runs, one race each: a win and a fail.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"
#include "tests/platform/sdk/SdkEventsFile.h"

namespace {

using sky::Json;

constexpr double kGo = 3.62;               // the countdown's length, seconds
constexpr double kPoll = 0.5;              // seconds between two looks for a view
constexpr double kRaceLimit = 120;         // seconds of race before giving up on its end
constexpr double kReload = 1.5;            // seconds for the scene to load again
constexpr int kAfterTap = 3;               // frames after a tap before its effect is read: the reward comes at the
                                           // end of the tap's frame
const char* kAppKey = "app-key-5d1e0b77";  // the advertising SDK's (any text)
const char* kAttributionKey = "K3J9W2Q8Z5X1C7V4B6N0M2L8P4R6T1Y3";  // 32 upper-case letters and digits

Json Wait(double seconds) { return {{"cmd", "wait"}, {"seconds", seconds}}; }
Json WaitFrames(int frames) { return {{"cmd", "wait"}, {"frames", frames}}; }
Json Tap(const std::string& path) { return {{"cmd", "tap"}, {"path", path}}; }
Json Find(const std::string& path) { return {{"cmd", "find"}, {"path", path}}; }
Json Get(const char* component, const char* field) {
    return {{"cmd", "get"}, {"component", component}, {"field", field}};
}
Json GetAt(const std::string& path, const char* component, const char* field) {
    return {{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}};
}
Json Videos(bool available) { return {{"cmd", "sdkConfig"}, {"set", {{"rewardedVideoAvailable", available}}}}; }

// The program on a data directory, one automation command at a time: each is sent and its answer awaited.
class GameSession {
public:
    GameSession(const TempDataDir& dir, const std::string& args) : dir_(dir) {
        signal(SIGPIPE, SIG_IGN);  // a program that died fails the test, not the test process
        int toGame[2], fromGame[2];
        if (pipe(toGame) != 0 || pipe(fromGame) != 0) throw std::runtime_error("no pipes");
        const std::string cmd = std::string("ALSOFT_DRIVERS=null exec '") + SKY_DERBY_BINARY +
                                "' --headless --seed 3 --data-dir '" + data() + "' --automation - " + args + " 2>'" +
                                (dir / "err.txt") + "'";
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toGame[0], 0);
            dup2(fromGame[1], 1);
            for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]})
                close(fd);
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toGame[0]);
        close(fromGame[1]);
        to_ = fdopen(toGame[1], "w");
        from_ = fdopen(fromGame[0], "r");
    }
    ~GameSession() { Quit(); }

    // The command's answer; a refused command or a program gone fails the test.
    Json Send(const Json& command) {
        const std::string line = command.dump() + "\n";
        if (to_) {
            fputs(line.c_str(), to_);
            fflush(to_);
        }
        std::string text = ReadLine();
        out_ += text;
        Json answer = Json::parse(text, nullptr, false);
        if (answer.is_discarded() || !answer.value("ok", false)) {
            ADD_FAILURE() << command.dump() << " answered " << (text.empty() ? "nothing" : text) << "\n" << Log();
            return Json::object();
        }
        return answer;
    }
    // True once the view at `path` shows, looking every kPoll seconds for at most `seconds`.
    bool WaitForView(const std::string& path, double seconds) {
        for (double waited = 0; waited <= seconds; waited += kPoll) {
            if (Send(Find(path)).value("active", false)) return true;
            Send(Wait(kPoll));
        }
        return false;
    }
    // Ends the program; its exit code.
    int Quit() {
        if (!to_) return exitCode_;
        fputs("{\"cmd\": \"quit\"}\n", to_);
        fclose(to_);
        to_ = nullptr;
        for (std::string rest; !(rest = ReadLine()).empty();)
            out_ += rest;
        fclose(from_);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }

    std::string data() const { return dir_ / "data"; }
    Json Profile() const {
        return Json::parse(TempDataDir::ReadFile(data() + "/DataCache/999_playerGameProfile.json"));
    }
    std::string Log() const { return TempDataDir::ReadFile(dir_ / "err.txt"); }
    const std::string& answers() const { return out_; }  // every answer the program printed

private:
    std::string ReadLine() {
        char* buffer = nullptr;
        size_t size = 0;
        const ssize_t got = from_ ? getline(&buffer, &size, from_) : -1;
        std::string line = got > 0 ? std::string(buffer, size_t(got)) : "";
        free(buffer);
        return line;
    }

    const TempDataDir& dir_;
    pid_t pid_ = -1;
    FILE* to_ = nullptr;    // the program's standard input
    FILE* from_ = nullptr;  // its standard output
    std::string out_;
    int exitCode_ = -1;
};

// One rewarded video of the game: the button that asks for it, the view it sits on, the placement the caller
// names, and what its reward does to the profile.
struct RewardPath {
    const char* name;
    const char* button;
    const char* view;
    const char* placement;
    // The profile after the reward, from the one before it, the level's score and the profile after the tap.
    std::function<Json(Json before, int levelScore, const Json& after)> rewarded;
};

const RewardPath kWinBonus = {"the win view's bonus", "UI/Win/RvBonus", "UI/Win", "Default",
                              [](Json p, int score, const Json&) {
                                  p["coins"] = p["coins"].get<int>() + 2 * score;
                                  return p;
                              }};
const RewardPath kCarUnlock = {"the reward screen's car", "UI/Reward/Take", "UI/Reward", "CarUnlock",
                               [](Json p, int, const Json& after) {
                                   // The car on offer, a new one, is owned and driven.
                                   const int car = after["activeShopItemType_1_Index"];
                                   for (const Json& owned : p["unlockedShopItemsType_1"])
                                       EXPECT_NE(owned.get<int>(), car) << "the offer was a car owned already";
                                   p["unlockedShopItemsType_1"].push_back(car);
                                   p["activeShopItemType_1_Index"] = car;
                                   return p;
                               }};
const RewardPath kShopCoins = {"the shop's coin video", "UI/Shop/Video", "UI/Shop", "Shop",
                               [](Json p, int, const Json&) {
                                   p["coins"] = p["coins"].get<int>() + 500;
                                   return p;
                               }};
const RewardPath kLevelSkip = {"the fail view's level skip", "UI/Fail/Skip", "UI/Fail", "Default",
                               [](Json p, int score, const Json& after) {
                                   // Won by the video: the race's coins, the next level (and the cycle
                                   // moves on with it).
                                   p["coins"] = p["coins"].get<int>() + score;
                                   p["currentLevel"] = p["currentLevel"].get<int>() + 1;
                                   p["currentLevelsCycleData"] = after["currentLevelsCycleData"];
                                   return p;
                               }};

// The events file's rewarded-video lines (the availability asked, the show, the advert's panel) in the frames
// after `fromFrame` up to `toFrame`, as "call" or "call:result".
std::vector<std::string> RewardedLines(const std::string& data, int64_t fromFrame, int64_t toFrame) {
    std::vector<std::string> lines;
    for (const Json& l : ReadSdkEvents(data)) {
        const int64_t frame = l["frame"];
        if (frame <= fromFrame || frame > toFrame || l["sdk"] != "ads") continue;
        const std::string call = l["call"];
        if (call == "isRewardedVideoAvailable") lines.push_back(call + ":" + l["result"].dump());
        else if (call == "showRewardedVideo") lines.push_back(call + ":" + l["shown"].dump());
        else if (l.value("placement", "") == "DefaultRewardedVideo") lines.push_back(call);
    }
    return lines;
}

// Taps `path`'s button on its view, with no video and then with one; checks the profile file, the view and
// the events file after each tap. Leaves the video available and the reward's follow-up under way.
void PlayBothWays(GameSession& game, const RewardPath& path) {
    for (bool available : {false, true}) {
        SCOPED_TRACE(std::string(path.name) + (available ? ", a video available" : ", no video"));
        ASSERT_TRUE(game.Send(Find(path.view)).value("active", false)) << path.view << " is not showing";
        EXPECT_EQ(game.Send(Videos(available))["config"]["rewardedVideoAvailable"], available);
        const int score = game.Send(Get("GameManager", "levelScore"))["value"];
        const Json before = game.Profile();
        const int64_t tapFrame = game.Send(Tap(path.button)).value("frame", int64_t(0));
        const int64_t readFrame = game.Send(WaitFrames(kAfterTap)).value("frame", int64_t(0));
        const Json after = game.Profile();

        EXPECT_EQ(after, available ? path.rewarded(before, score, after) : before);
        const std::vector<std::string> expected =
            available ? std::vector<std::string>{"isRewardedVideoAvailable:true", "showRewardedVideo:true",
                                                 "onAdvertOpened", "onAdvertClosed"}
                      : std::vector<std::string>{"isRewardedVideoAvailable:false"};
        EXPECT_EQ(RewardedLines(game.data(), tapFrame, readFrame), expected);
        if (!available) {
            // Nothing comes later either, and the player may try again.
            game.Send(Wait(0.5));
            EXPECT_EQ(game.Profile(), before);
            EXPECT_TRUE(game.Send(Find(path.view)).value("active", false)) << "the view stays";
            EXPECT_EQ(game.Send(GetAt(path.button, "Button", "interactable"))["value"], true);
        }
    }
}

// Every progression event the run sent, as "status:level".
std::vector<std::string> Progression(const std::string& data) {
    std::vector<std::string> sent;
    for (const Json& l : ReadSdkEvents(data))
        if (l["call"] == "addProgressionEvent")
            sent.push_back(std::to_string(l["status"].get<int>()) + ":" + l["level"].get<std::string>());
    return sent;
}

// The keys reach no file in the data directory, no answer and no log line, while the SDKs took them.
void ExpectKeysKept(const GameSession& game) {
    std::vector<std::string> texts = {game.answers(), game.Log()};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.data()))
        if (entry.is_regular_file()) texts.push_back(TempDataDir::ReadFile(entry.path().string()));
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find(kAppKey), std::string::npos) << text.substr(0, 400);
        EXPECT_EQ(text.find(kAttributionKey), std::string::npos) << text.substr(0, 400);
    }
    bool connected = false, initialised = false;
    for (const Json& l : ReadSdkEvents(game.data())) {
        if (l["call"] == "connect") connected = l["connected"];
        if (l["call"] == "init" && l["sdk"] == "ads") initialised = l["keyGiven"];
    }
    EXPECT_TRUE(connected && initialised) << "the SDKs were given their keys";
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::string Arguments() {
    return std::string("--rewarded-video none --ad-app-key ") + kAppKey + " --attribution-key " + kAttributionKey;
}

}  // namespace

TEST(RewardedVideoProgram, AfterAWinTheCoinBonusAndTheCarUnlockPayOnceWithAVideoAndNothingWithout) {
    TempDataDir dir;
    GameSession game(dir, Arguments());
    // The AI field may all finish first (the limit raised past it), so the player's car on the autopilot wins.
    game.Send(Wait(1.5));
    game.Send({{"cmd", "set"}, {"component", "GameManager"}, {"field", "enemiesFinishAllowed"}, {"value", 7}});
    game.Send({{"cmd", "input"}, {"autopilot", true}});
    game.Send(Tap("UI/Main/Play"));
    game.Send(Wait(kGo));
    ASSERT_TRUE(game.WaitForView("UI/Win", kRaceLimit)) << "the race was not won\n" << game.Log();
    const int score = game.Send(Get("GameManager", "levelScore"))["value"];
    EXPECT_GE(score, 50);

    PlayBothWays(game, kWinBonus);
    EXPECT_EQ(game.Send(GetAt("UI/Win/Gems/Amount", "Text", "text"))["value"], "+" + std::to_string(3 * score));
    EXPECT_EQ(game.Send(GetAt("UI/Win/RvBonus", "Button", "interactable"))["value"], false);
    ASSERT_TRUE(game.WaitForView("UI/Reward", 2)) << "the reward screen follows the bonus";

    PlayBothWays(game, kCarUnlock);
    ASSERT_TRUE(game.WaitForView("UI/Main", 2 + kReload)) << "the next level after the car";
    const Json profile = game.Profile();
    EXPECT_EQ(game.Send(Get("LevelManager", "currentLevel"))["value"], 2);
    ASSERT_EQ(game.Quit(), 0) << game.Log();

    EXPECT_EQ(profile["coins"], 3 * score);
    EXPECT_EQ(profile["currentLevel"], 2);
    EXPECT_EQ(profile["unlockedShopItemsType_1"].size(), 2u);
    EXPECT_EQ(Progression(game.data()), (std::vector<std::string>{"1:1", "2:1"}));
    const std::string log = game.Log();
    EXPECT_EQ(Count(log, "no rewarded video available"), 2u) << log;
    EXPECT_EQ(Count(log, "no rewarded video available (placement Default)"), 1u);
    EXPECT_EQ(Count(log, "no rewarded video available (placement CarUnlock)"), 1u);
    ExpectKeysKept(game);
}

TEST(RewardedVideoProgram, TheShopsCoinVideoAndTheFailViewsSkipPayOnceWithAVideoAndNothingWithout) {
    TempDataDir dir;
    GameSession game(dir, Arguments());
    game.Send(Wait(1.5));
    game.Send(Tap("UI/Main/ShopButton"));
    game.Send(WaitFrames(2));
    PlayBothWays(game, kShopCoins);
    EXPECT_EQ(game.Send(GetAt("UI/Shop/Video", "Button", "interactable"))["value"], false) << "one video a visit";
    game.Send(Tap("UI/Shop/Close"));
    game.Send(WaitFrames(2));

    // The player's car stands on the grid; the race's score is set once it runs, and the AI cars fail the level.
    game.Send({{"cmd", "input"}, {"throttle", 0}, {"brake", 0}});
    game.Send(Tap("UI/Main/Play"));
    game.Send(Wait(kGo + 0.5));
    game.Send({{"cmd", "set"}, {"component", "GameManager"}, {"field", "levelScore"}, {"value", 175}});
    ASSERT_TRUE(game.WaitForView("UI/Fail", kRaceLimit)) << "the AI cars never finished\n" << game.Log();

    PlayBothWays(game, kLevelSkip);
    EXPECT_TRUE(game.Send(Find("UI/Win")).value("active", false)) << "the skip wins the level";
    EXPECT_EQ(game.Send(Get("LevelManager", "currentLevel"))["value"], 2);
    ASSERT_EQ(game.Quit(), 0) << game.Log();

    const Json profile = game.Profile();
    EXPECT_EQ(profile["coins"], 500 + 175);
    EXPECT_EQ(profile["currentLevel"], 2);
    EXPECT_EQ(profile["unlockedShopItemsType_1"], Json::array({0}));
    EXPECT_EQ(Progression(game.data()), (std::vector<std::string>{"1:1", "3:1", "2:1"}));
    const std::string log = game.Log();
    EXPECT_EQ(Count(log, "no rewarded video available"), 2u) << log;
    EXPECT_EQ(Count(log, "no rewarded video available (placement Shop)"), 1u);
    EXPECT_EQ(Count(log, "no rewarded video available (placement Default)"), 1u);
    ExpectKeysKept(game);
}
