#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"

namespace sky::test {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("sky_settings_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        old = Paths::PersistentDataPath();
        Paths::SetPersistentDataPath(dir.string());
    }
    void TearDown() override {
        Paths::SetPersistentDataPath(old);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::string old;
};

TEST_F(SettingsTest, ValuesSurviveARestart) {
    EXPECT_FALSE(Settings::HasKey("NotFirstSession"));
    Settings::SetInt("NotFirstSession", 1);
    Settings::SetInt("_gameKey_sounds", 0);
    Settings::Load();  // what the next launch does
    EXPECT_TRUE(Settings::HasKey("NotFirstSession"));
    EXPECT_EQ(Settings::GetInt("NotFirstSession"), 1);
    EXPECT_TRUE(Settings::HasKey("_gameKey_sounds"));
    Settings::DeleteKey("_gameKey_sounds");
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("_gameKey_sounds"));
    EXPECT_EQ(Settings::GetInt("_gameKey_sounds", 5), 5);
}

TEST_F(SettingsTest, UnreadableFileStartsEmptyInsteadOfFailing) {
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(Files::WriteAtomic(Settings::FilePath(), "{not json"));
    Settings::Load();
    EXPECT_FALSE(Settings::HasKey("anything"));
    Settings::SetInt("a", 2);
    Settings::Load();
    EXPECT_EQ(Settings::GetInt("a"), 2);
}

TEST_F(SettingsTest, AtomicWriteReplacesWholeFileAndReportsFailure) {
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "f.json").string();
    ASSERT_TRUE(Files::WriteAtomic(path, "first text"));
    ASSERT_TRUE(Files::WriteAtomic(path, "second"));
    EXPECT_EQ(*Files::Read(path), "second");
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic((dir / "missing-dir" / "f.json").string(), "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1) << "no temporary file left behind";
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

TEST(PathsTest, DataPathComesFromXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keep = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/tmp/xdg-test/sky-derby");
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home) { EXPECT_EQ(Paths::DefaultPersistentDataPath(), std::string(home) + "/.local/share/sky-derby"); }
    if (oldXdg) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

}  // namespace
}  // namespace sky::test
