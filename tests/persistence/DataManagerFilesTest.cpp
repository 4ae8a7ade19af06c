// The general file operations of the store: listing in creation order, deleting, refusing names that would
// leave the data directory.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "persistence/DataManager.h"
#include "platform/core/Log.h"
#include "tests/persistence/TempDataDir.h"

using Olvex::DataManager;
namespace fs = std::filesystem;

TEST(DataManagerFiles, JsonTextsOfAllFilesComeOldestFirstAndSkipOtherFiles) {
    TempDataDir dir;
    // Written newest-named first, so a name order would be wrong; their times are set a minute apart
    // (file systems with coarse clocks would give files written in a row the same time).
    const char* files[][2] = {{"b_first.json", "{\"n\":1}"}, {"notes.txt", "not json"}, {"a_second.json", "{\"n\":2}"}};
    const auto then = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int i = 0; i < 3; ++i) {
        TempDataDir::WriteFile(dir / (std::string("Saves/") + files[i][0]), files[i][1]);
        fs::last_write_time(dir / (std::string("Saves/") + files[i][0]), then + std::chrono::minutes(i));
    }
    fs::create_directories(dir / "Saves/sub.json");  // a directory is not a file

    EXPECT_EQ(DataManager::GetJsonStringsFromAllFiles("Saves"), (std::vector<std::string>{"{\"n\":1}", "{\"n\":2}"}));
    auto all = DataManager::GetAllFilesContent("Saves");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].filename(), "notes.txt");
    EXPECT_TRUE(fs::is_directory(dir / "DataCache"));  // listing makes sure the save directory exists
}

TEST(DataManagerFiles, DeletingFilesLeavesSubdirectoriesAlone) {
    TempDataDir dir;
    TempDataDir::WriteFile(dir / "DataCache/a.json", "1");
    TempDataDir::WriteFile(dir / "DataCache/b.json", "2");
    TempDataDir::WriteFile(dir / "DataCache/keep/c.json", "3");

    // Takes a bare file name and looks for it in DataCache.
    DataManager::DeleteProcessedDebrisFile("a.json");
    EXPECT_FALSE(fs::exists(dir / "DataCache/a.json"));
    EXPECT_TRUE(fs::exists(dir / "DataCache/b.json"));
    DataManager::DeleteFile("DataCache", "no-such-file.json");  // nothing to do, no error

    DataManager::DeleteAllFilesInDir("DataCache");
    EXPECT_FALSE(fs::exists(dir / "DataCache/b.json"));
    EXPECT_TRUE(fs::exists(dir / "DataCache/keep/c.json"));
}

TEST(DataManagerFiles, WriteJsonAppendsOneLineBreakAndReadReturnsTheText) {
    TempDataDir dir;
    // Made beforehand, so the test does not depend on whether a write creates a directory other
    // than the save directory.
    fs::create_directories(dir / "Other");
    DataManager::WriteJson("Other", "x.json", "{\"a\":1}");
    EXPECT_EQ(TempDataDir::ReadFile(dir / "Other/x.json"), "{\"a\":1}\n");
    EXPECT_EQ(DataManager::ReadJsonToString("Other", "x.json"), "{\"a\":1}\n");
    // A missing file gives no value at all, which a caller can tell from a file with empty text.
    EXPECT_EQ(DataManager::ReadJsonToString("Other", "absent.json"), std::nullopt);
    // The save directory is made on every write, whichever directory is written.
    EXPECT_TRUE(fs::is_directory(dir / "DataCache"));
}

TEST(DataManagerFiles, NamesThatLeaveTheDataDirectoryAreRefused) {
    // The data directory one level inside the scratch directory: every name that would escape it still lands
    // in the scratch directory, so a regression cannot write anywhere else.
    TempDataDir dir;
    const std::string data = dir / "data";
    sky::Paths::SetPersistentDataPath(data);
    TempDataDir::WriteFile(data + "/secret.json", "keep");
    TempDataDir::WriteFile(data + "/DataCache/inner/x.json", "keep");
    struct Case {
        std::string directory;
        std::string file;
    };
    const Case cases[] = {
        {"DataCache", "../secret.json"},
        {"DataCache", "inner/x.json"},
        {"DataCache", "inner\\x.json"},
        {"DataCache", ".."},
        {"DataCache", ""},
        {"../outside", "x.json"},
        {dir / "outside", "x.json"},      // absolute
        {data + "/DataCache", "x.json"},  // absolute, even where it leads inside the data directory
        {"DataCache/../..", "x.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory + " | " + c.file);
        sky::LogCapture log;
        DataManager::WriteJson(c.directory, c.file, "{\"bad\":1}");
        EXPECT_EQ(DataManager::ReadJsonToString(c.directory, c.file), std::nullopt);
        DataManager::DeleteFile(c.directory, c.file);
        EXPECT_EQ(log.lines().size(), 3u);
        for (auto& line : log.lines())
            EXPECT_EQ(line.level, sky::LogLevel::Error) << line.text;
    }
    DataManager::DeleteAllFilesInDir("..");
    EXPECT_EQ(TempDataDir::ReadFile(data + "/secret.json"), "keep");
    EXPECT_EQ(TempDataDir::ReadFile(data + "/DataCache/inner/x.json"), "keep");
    for (const char* escaped : {"x.json", "outside/x.json", "data/x.json", "data/DataCache/x.json"})
        EXPECT_FALSE(fs::exists(dir / escaped)) << escaped;
}
