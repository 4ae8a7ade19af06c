// The profile file: its path, its exact text, loading, and what happens to missing, empty and damaged files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "persistence/ProfileManager.h"
#include "platform/core/Log.h"
#include "tests/persistence/TempDataDir.h"

using Olvex::LevelsCycle;

namespace {

// The whole file byte for byte: key order, no spaces, one final line break. Apart from the cycle,
// which WithCycle fills in, these are the record's default values, so a changed default, a new
// field or a renamed key has to be reflected here.
const char* kDefaultsWithCycle =
    "{\"currentGameId\":999,\"currentLevel\":1,\"bestScore\":0,\"coins\":0,\"currentAdCycle\":1,"
    "\"unlockedShopItemsType_1\":[0],\"unlockedShopItemsType_2\":[0],\"activeShopItemIndex\":0,"
    "\"activeShopItemType_1_Index\":0,\"activeShopItemType_2_Index\":0,\"activeThemeIndex\":0,"
    "\"currentLevelsCycleData\":{\"cycleName\":\"Random\",\"cycleIndex\":2,\"levelNumbers\":[4,1,3]},"
    "\"progressToReward\":0}\n";

// A default profile with a fixed cycle, so that the saved text can be compared exactly.
PlayerGameProfile WithCycle() {
    PlayerGameProfile p;
    p.currentLevelsCycleData = LevelsCycle{};
    p.currentLevelsCycleData.cycleName = "Random";
    p.currentLevelsCycleData.cycleIndex = 2;
    p.currentLevelsCycleData.levelNumbers = {4, 1, 3};
    return p;
}

// Full paths of the damaged files that were set aside, in no particular order. The early return is
// needed because a directory_iterator throws on a missing directory.
std::vector<std::string> AsideFiles(const TempDataDir& dir) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(dir / "DataCache")) return out;
    for (auto& e : std::filesystem::directory_iterator(dir / "DataCache"))
        if (e.path().filename().string().find(".corrupt-") != std::string::npos) out.push_back(e.path().string());
    return out;
}

class ProfileFile : public ::testing::Test {
protected:
    TempDataDir dir;
    std::string profilePath = dir / "DataCache/999_playerGameProfile.json";
};

}  // namespace

TEST_F(ProfileFile, FreshInstallCreatesDirectoryAndWritesExactCompactText) {
    ASSERT_FALSE(std::filesystem::exists(dir / "DataCache"));
    sky::LogCapture log;
    ProfileManager::Save(WithCycle());

    EXPECT_EQ(ProfileManager::ProfileFilePath(999), profilePath);
    EXPECT_EQ(TempDataDir::ReadFile(profilePath), kDefaultsWithCycle);
    EXPECT_TRUE(log.Contains("Directory.CreateDirectory: " + (dir / "DataCache")));
}

TEST_F(ProfileFile, SecondSaveLeavesExactlyTheSecondText) {
    PlayerGameProfile p = WithCycle();
    p.coins = 123456;
    ProfileManager::Save(p);
    sky::LogCapture log;
    ProfileManager::Save(WithCycle());

    EXPECT_EQ(TempDataDir::ReadFile(profilePath), kDefaultsWithCycle);
    EXPECT_FALSE(log.Contains("Directory.CreateDirectory"));  // only the first save makes the directory
    // Nothing but the profile is left in the directory (no temporary files).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "DataCache"), {}), 1);
}

TEST_F(ProfileFile, LoadsEveryFieldBackAndLogsTheRead) {
    PlayerGameProfile p = WithCycle();
    p.currentLevel = 17;
    p.bestScore = 450;
    p.coins = 9001;
    p.currentAdCycle = 4;
    p.unlockedShopItemsType_1 = {0, 3, 5};
    p.unlockedShopItemsType_2 = {0, 1};
    p.activeShopItemIndex = 2;
    p.activeShopItemType_1_Index = 5;
    p.activeShopItemType_2_Index = 1;
    p.activeThemeIndex = 3;
    p.currentLevelsCycleData.cycleName = "Zürich ☂";  // UTF-8 survives
    p.SetRewardProgress(7);
    ProfileManager::Save(p);

    sky::LogCapture log;
    auto loaded = ProfileManager::Load(999);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, p);
    EXPECT_EQ(loaded->RewardProgress(), 7);
    EXPECT_TRUE(log.Contains("Reading from file: " + profilePath));
}

TEST_F(ProfileFile, MissingOrZeroLengthFileCountsAsNoProfile) {
    EXPECT_FALSE(ProfileManager::Load(999));
    TempDataDir::WriteFile(profilePath, "");
    sky::LogCapture log;
    EXPECT_FALSE(ProfileManager::Load(999));
    EXPECT_TRUE(AsideFiles(dir).empty());
    for (auto& line : log.lines())
        EXPECT_EQ(line.level, sky::LogLevel::Info) << line.text;
}

TEST_F(ProfileFile, DamagedFileIsKeptAsideAndReportedNotOverwritten) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string damaged[] = {
        "{\"currentGameId\":999,\"coi",             // cut short
        "[1,2,3]\n",                                // not an object
        "{\"coins\":\"many\"}\n",                   // wrong kind of value
        "{\"coins\":1.5}\n",                        // not a whole number
        "{\"coins\":99999999999}\n",                // out of range
        "{\"unlockedShopItemsType_1\":[0,\"x\"]}",  // bad list element
        "{\"currentLevelsCycleData\":{\"levelNumbers\":7}}",
        "\n",
        "{\"coins\":5,\"x\":" + deep + "}",  // nested too deep, even where the game reads nothing
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 60));
        for (auto& f : AsideFiles(dir))
            std::filesystem::remove(f);
        TempDataDir::WriteFile(profilePath, text);
        sky::LogCapture log;

        EXPECT_FALSE(ProfileManager::Load(999));

        auto aside = AsideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDataDir::ReadFile(aside[0]), text);
        EXPECT_FALSE(std::filesystem::exists(profilePath));
        ASSERT_EQ(log.lines().size(), 2u);  // the read, then the error naming both files
        EXPECT_EQ(log.lines()[1].level, sky::LogLevel::Error);
        EXPECT_NE(log.lines()[1].text.find(profilePath), std::string::npos);
        EXPECT_NE(log.lines()[1].text.find(aside[0]), std::string::npos);
    }
}

TEST_F(ProfileFile, TwoDamagedFilesInOneSecondAreBothKept) {
    TempDataDir::WriteFile(profilePath, "first");
    EXPECT_FALSE(ProfileManager::Load(999));
    TempDataDir::WriteFile(profilePath, "second");
    EXPECT_FALSE(ProfileManager::Load(999));
    EXPECT_EQ(AsideFiles(dir).size(), 2u);
}

TEST_F(ProfileFile, OlderFileTakesDefaultsForMissingKeysAndIgnoresUnknownOnes) {
    TempDataDir::WriteFile(profilePath, "{\"currentLevel\":6,\"coins\":40,\"someRetiredKey\":[1],\"extra\":{}}\n");
    auto loaded = ProfileManager::Load(999);
    ASSERT_TRUE(loaded);
    PlayerGameProfile expected;
    expected.currentLevel = 6;
    expected.coins = 40;
    EXPECT_EQ(*loaded, expected);
}

TEST_F(ProfileFile, FileNameFollowsTheRecordsOwnId) {
    PlayerGameProfile p;
    p.currentGameId = 7;
    p.coins = 70;
    ProfileManager::Save(p);
    EXPECT_TRUE(std::filesystem::exists(dir / "DataCache/7_playerGameProfile.json"));
    EXPECT_FALSE(std::filesystem::exists(profilePath));
    EXPECT_EQ(ProfileManager::Load(7), p);
    EXPECT_EQ(ProfileManager::Load(999), std::nullopt);
}

TEST_F(ProfileFile, FailedSaveIsLoggedAndTheGameGoesOn) {
    TempDataDir::WriteFile(dir / "DataCache", "a file where the directory should be");
    sky::LogCapture log;
    EXPECT_NO_THROW(ProfileManager::Save(WithCycle()));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, sky::LogLevel::Error);
    EXPECT_EQ(TempDataDir::ReadFile(dir / "DataCache"), "a file where the directory should be");
}

TEST_F(ProfileFile, AFailedSaveLeavesNoTemporaryFileBehind) {
    std::filesystem::create_directories(dir / "DataCache/999_playerGameProfile.json/in-the-way");
    sky::LogCapture log;
    ProfileManager::Save(WithCycle());  // the rename over a directory fails
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, sky::LogLevel::Error);
    for (auto& e : std::filesystem::directory_iterator(dir / "DataCache"))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();
}

TEST_F(ProfileFile, NegativeCoinsAndLevelsFromTheFileAreRepairedWithALogLine) {
    struct Case {
        const char* text;
        int32_t level, coins;
    };
    const Case cases[] = {
        {"{\"currentLevel\":-3,\"coins\":-50}", 1, 0},
        {"{\"currentLevel\":0,\"coins\":-2147483648}", 1, 0},
        {"{\"currentLevel\":4,\"coins\":7}", 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDataDir::WriteFile(profilePath, c.text);
        sky::LogCapture log;
        auto loaded = ProfileManager::Load(999);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->currentLevel, c.level);
        EXPECT_EQ(loaded->coins, c.coins);
        EXPECT_EQ(log.Contains("stored level"), c.level == 1);
        EXPECT_EQ(log.Contains("stored coins"), c.coins == 0);
    }
}

// A reader stuck on a FIFO would wait for a writer for ever; this writer stands by to free it, so a fault
// shows as a profile read from the FIFO instead of a hung test.
TEST_F(ProfileFile, AFifoAtTheProfilePathIsSetAsideWithoutWaitingForAWriter) {
    std::filesystem::create_directories(dir / "DataCache");
    ASSERT_EQ(::mkfifo(profilePath.c_str(), 0644), 0);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        while (!done) {
            int fd = ::open(profilePath.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const char text[] = "{\"coins\":777}";
                [[maybe_unused]] ssize_t n = ::write(fd, text, sizeof text - 1);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    sky::LogCapture log;
    auto loaded = ProfileManager::Load(999);
    done = true;
    writer.join();

    EXPECT_FALSE(loaded) << "read " << loaded->coins << " coins from the FIFO";
    ASSERT_EQ(AsideFiles(dir).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(profilePath));
    EXPECT_TRUE(log.Contains("not a regular file"));
}
