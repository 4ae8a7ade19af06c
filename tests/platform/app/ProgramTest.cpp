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

TEST_F(ProgramTest, BadArgumentsAreRefusedWithTheReason) {
    const struct {
        std::string args;
        std::string reason;
    } cases[] = {
        {"--frames lots", "--frames needs a whole number"},
        {"--frmaes 10", "unknown option '--frmaes'; the options are: --headless --frames"},
        {"stray", "unknown option 'stray'"},
        {"--seconds nan", "--seconds needs a number of seconds from 0 to 1000000"},
        {"--seconds inf", "--seconds needs a number"},
        {"--seconds 1e300", "--seconds needs a number"},
        {"--seconds -1", "--seconds needs a number"},
        {"--frame-time nan", "--frame-time needs a number of seconds above 0"},
        {"--frame-time 0", "--frame-time needs"},
        {"--frame-time 5", "--frame-time needs"},
        {"--screenshot-seconds nan", "--screenshot-seconds needs"},
        {"--automation " + scratch.string(), "--automation needs a file, and " + scratch.string() + " is a directory"},
        {"--data-dir ''", "--data-dir needs a directory"},
        {"--data-dir", "--data-dir needs a directory"},
        {"--seed 18446744073709551616", "--seed needs a whole number from 0 to 18446744073709551615"},
        {"--seed -1", "--seed needs"},
        {"--size 540x960junk", "--size needs WIDTHxHEIGHT"},
        {"--size 99999999999x2", "--size needs WIDTHxHEIGHT"},
        {"--msaa 99", "--msaa needs N: multisampling samples (1-8)"},
    };
    for (const auto& c : cases) {
        const Result r = RunGame("--headless " + c.args);
        EXPECT_EQ(r.code, 2) << c.args << ": " << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << c.args << ": " << r.out;
    }
    // The options subsystems declare are among the known ones.
    EXPECT_NE(RunGame("--frmaes 1").out.find("--msaa --aniso --gles --overlay"), std::string::npos);
}

TEST_F(ProgramTest, TheTopSixtyFourBitSeedIsASeed) {
    const Result r = RunGame("--headless --frames 2 --seed 18446744073709551615 --assets " +
                             std::string(SKY_APP_TEST_DATA) + " --data-dir " + DataDir());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("seed 18446744073709551615"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace sky::test
