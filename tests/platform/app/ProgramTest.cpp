// The real program, run as a process: command line, data errors, automation over standard input.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/Json.h"

namespace sky::test {
namespace {

struct Result {
    int code = -1;
    std::string out;  // standard output and error together
};

// Each test's own scratch directory (standard input, data directory, made-up projects), removed afterwards.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        std::random_device rd;
        scratch = std::filesystem::temp_directory_path() /
                  ("sky_prog_" + std::to_string(::getpid()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(scratch / "data");
    }
    ~ProgramTest() override {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    Result RunGame(const std::string& args, const std::string& input = "") const {
        const std::string in = (scratch / "in.txt").string();
        std::ofstream(in) << input;
        const std::string cmd = std::string(SKY_GAME_BINARY) + " " + args + " < " + in + " 2>&1";
        Result r;
        FILE* p = ::popen(cmd.c_str(), "r");
        std::array<char, 4096> buf{};
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p))
            r.out.append(buf.data(), n);
        const int status = ::pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }
    std::string DataDir() const { return (scratch / "data").string(); }

    std::filesystem::path scratch;
};

TEST_F(ProgramTest, AutomationOverStandardInputReadsFields) {
    const std::string assets = std::string(SKY_APP_TEST_DATA);
    const Result r = RunGame("--headless --seed 3 --assets " + assets + " --data-dir " + DataDir() + " --automation -",
                             "{\"cmd\":\"wait\",\"frames\":3}\n"
                             "{\"cmd\":\"get\",\"path\":\"Board\",\"component\":\"Transform\",\"field\":\"position\"}\n"
                             "{\"cmd\":\"find\",\"path\":\"Board/Flag\"}\n");
    EXPECT_EQ(r.code, 0) << r.out;
    std::istringstream lines(r.out);
    std::vector<Json> answers;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.front() == '{') answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), 3u) << r.out;
    EXPECT_EQ(answers[0]["frame"], 3);
    EXPECT_EQ(answers[1]["value"], Json::array({1.0, 2.0, 3.0}));
    EXPECT_EQ(answers[2]["tag"], "Player");
    EXPECT_TRUE(std::filesystem::exists(DataDir() + "/sky-derby.log"));
}

TEST_F(ProgramTest, BadDataStopsTheProgramBeforeTheGameStarts) {
    // A project whose first scene names a tag it does not declare.
    const auto dir = scratch / "bad";
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::copy_file(std::string(SKY_APP_TEST_DATA) + "/broken-project.json", dir / "project.json");
    std::filesystem::copy_file(std::string(SKY_APP_TEST_DATA) + "/scenes/Broken.json", dir / "scenes/Broken.json");
    const Result r = RunGame("--headless --frames 10 --assets " + dir.string() + " --data-dir " + DataDir());
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("scenes/Broken.json: object 'Board/Flag': field 'tag': unknown tag 'NoSuchTag'"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("frames="), std::string::npos) << "no frame ran";
}

TEST_F(ProgramTest, BadArgumentsAreRefused) {
    const Result r = RunGame("--frames lots");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("--frames needs a whole number"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace sky::test
