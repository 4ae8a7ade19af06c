#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace sky::test {
namespace {

// Three runs, each opening the log at start: the last two runs' logs are there, the older one is gone.
TEST(LogFileTest, EachRunKeepsThePreviousRunsLogOnce) {
    std::random_device rd;
    const auto dir = std::filesystem::temp_directory_path() / ("sky-derby-log-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "sky-derby.log").string();
    for (const char* run : {"first run", "second run", "third run"}) {
        Log::OpenFile(path);
        Log::Info(run);
        Log::CloseFile();
    }
    EXPECT_EQ(Files::Read(path), "[info] third run\n");
    EXPECT_EQ(Files::Read(path + ".1"), "[info] second run\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sky::test
