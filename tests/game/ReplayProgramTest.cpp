// Record and replay through the real program, headless: a race on the shipped first level recorded with the
// turbo needle tapped and the player's car on the autopilot ends in its pinned (golden) state hash and replays
// to it ten times, each in a fresh process; one steering value changed gives another race; a file from another build, a
// damaged file and a file that is no replay are refused, each with its reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/ReplayFile.h"
#include "tests/persistence/TempDataDir.h"

namespace {

struct ProgramRun {
    int exitCode;
    std::string out, err;
};

ProgramRun RunGame(const TempDataDir& dir, const std::string& args, const std::string& script = "") {
    const std::string in = dir / "script.jsonl", out = dir / "out.txt", err = dir / "err.txt";
    TempDataDir::WriteFile(in, script);
    const std::string cmd = std::string("ALSOFT_DRIVERS=null '") + SKY_DERBY_BINARY + "' --headless --data-dir '" +
                            dir.path() + "/data' " + args + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), TempDataDir::ReadFile(out), TempDataDir::ReadFile(err)};
}

// The golden race: Play tapped with the autopilot driving, three turbo taps before "GO!", the race run to its
// end on the shipped first level with seed 1 (the script is tests/game/data/golden_race.jsonl).
const std::string kRaceScript =
    TempDataDir::ReadFile(std::string(SKY_SOURCE_DIR) + "/tests/game/data/golden_race.jsonl");

// The golden race's state hash at its end. A change to the simulation (physics, cars, AI, scoring, the level,
// what the game draws at random) changes it on purpose: whoever lands such a change updates this value in the
// same commit, with the value this prints (release build):
//   ALSOFT_DRIVERS=null build/release/sky-derby --headless --seed 1 --data-dir "$(mktemp -d)"
//       --automation tests/game/data/golden_race.jsonl 2>&1 | grep -o 'state_hash=.*'   (one line)
// The sanitize build gives the same value (no fused multiply-adds on x86-64, IEEE arithmetic alike).
constexpr const char* kGoldenStateHash = "327cdf640fbffb03";

// The hash a run logged at its race's end (empty without one).
// Plain string search: <regex> trips g++ 12's maybe-uninitialized warning in the sanitizer build.
std::string HashAfter(const std::string& text, const std::string& marker) {
    const size_t at = text.find(marker);
    if (at == std::string::npos) return "";
    const std::string hash = text.substr(at + marker.size(), 16);
    const bool hex = hash.size() == 16 && hash.find_first_not_of("0123456789abcdef") == std::string::npos;
    return hex ? hash : "";
}

std::string LoggedHash(const std::string& log) {
    for (const char* outcome : {"race won state_hash=", "race failed state_hash=", "race ended state_hash="}) {
        const std::string hash = HashAfter(log, outcome);
        if (!hash.empty()) return hash;
    }
    return "";
}

std::string ReplayedHash(const ProgramRun& run) { return HashAfter(run.out, "state_hash="); }

class Replay : public ::testing::Test {
protected:
    // One recording for the whole suite: a race takes a while even headless.
    static void SetUpTestSuite() {
        dir_ = new TempDataDir;
        const ProgramRun rec = RunGame(*dir_, "--seed 1 --record '" + Recording() + "' --automation -", kRaceScript);
        recordLog_ = new std::string(rec.err);
        ASSERT_EQ(rec.exitCode, 0) << rec.err;
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete recordLog_;
    }
    static std::string Recording() { return *dir_ / "race.replay"; }
    static ProgramRun Play(const std::string& file, const std::string& extra = "") {
        return RunGame(*dir_, "--replay '" + file + "' " + extra);
    }
    static TempDataDir* dir_;
    static std::string* recordLog_;
};
TempDataDir* Replay::dir_ = nullptr;
std::string* Replay::recordLog_ = nullptr;

TEST_F(Replay, ARecordedRaceReplaysToItsHashTenTimesEachInAFreshProcess) {
    const std::string recorded = LoggedHash(*recordLog_);
    ASSERT_FALSE(recorded.empty()) << *recordLog_;
    const Olvex::ReplayFile file = Olvex::ReplayFile::Read(Recording());
    EXPECT_EQ(file.stateHash, recorded);
    EXPECT_EQ(file.seed, 1u);
    EXPECT_EQ(file.level, 1);
    EXPECT_GT(file.playerReads.size(), 1000u) << "a whole race of physics steps";
    for (int i = 0; i < 10; ++i) {
        const ProgramRun run = Play(Recording());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ReplayedHash(run), recorded) << "replay " << i;
    }
}

TEST_F(Replay, TheGoldenRaceEndsInItsPinnedStateHash) {
    EXPECT_EQ(LoggedHash(*recordLog_), kGoldenStateHash)
        << "the simulation changed: if on purpose, update kGoldenStateHash (see above)";
}

TEST_F(Replay, OneSteeringValueChangedGivesAnotherRace) {
    Olvex::ReplayFile file = Olvex::ReplayFile::Read(Recording());
    // One step two seconds before the end, with the car on the road near the finish (a read while it flies
    // off the track ahead of a respawn leaves no trace: the respawn puts the car back at rest).
    ASSERT_GT(file.playerReads.size(), 100u);
    sky::Vexa_Inputs& read = file.playerReads[file.playerReads.size() - 100];
    read.steerInput = read.steerInput > 0 ? -1.0f : 1.0f;
    const std::string changed = *dir_ / "changed.replay";
    file.Write(changed);
    const ProgramRun run = Play(changed);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("the replay parted from the recording"), std::string::npos) << run.err;
    const std::string hash = ReplayedHash(run);
    ASSERT_FALSE(hash.empty()) << run.out << run.err;
    EXPECT_NE(hash, file.stateHash);
}

TEST(ReplayOfAutomation, FieldsSetAndTheTimeScaleChangedMidRaceAreReplayed) {
    // The golden race with fixed inputs for a while, the score set and the game slowed down mid-race.
    std::string script = kRaceScript.substr(0, kRaceScript.rfind("{\"cmd\":\"wait\",\"seconds\":100}"));
    script +=
        "{\"cmd\":\"input\",\"throttle\":1,\"steer\":0.05}\n{\"cmd\":\"wait\",\"seconds\":2}\n"
        "{\"cmd\":\"set\",\"component\":\"GameManager\",\"field\":\"levelScore\",\"value\":300}\n"
        "{\"cmd\":\"timeScale\",\"value\":0.5}\n{\"cmd\":\"wait\",\"seconds\":1}\n"
        "{\"cmd\":\"timeScale\",\"value\":1}\n{\"cmd\":\"input\",\"autopilot\":true}\n"
        "{\"cmd\":\"wait\",\"seconds\":100}\n";
    TempDataDir dir;
    const std::string file = dir / "driven.replay";
    const ProgramRun rec = RunGame(dir, "--seed 1 --record '" + file + "' --automation -", script);
    ASSERT_EQ(rec.exitCode, 0) << rec.err;
    const Olvex::ReplayFile recorded = Olvex::ReplayFile::Read(file);
    ASSERT_EQ(recorded.commands.size(), 3u) << "the set and the two time scales, nothing else";
    EXPECT_EQ(recorded.commands[0].command.value("field", ""), "levelScore");
    EXPECT_GT(recorded.commands[2].frame, recorded.commands[1].frame);
    const ProgramRun run = RunGame(dir, "--replay '" + file + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReplayedHash(run), recorded.stateHash);
}

TEST_F(Replay, FilesItCannotPlayAreRefusedWithTheReason) {
    const std::string bytes = TempDataDir::ReadFile(Recording());
    Olvex::ReplayFile otherBuild = Olvex::ReplayFile::Read(Recording());
    otherBuild.build = "0123456789abcdef";
    std::string flipped = bytes;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"another build", otherBuild.Encode(), "was recorded by another build of the game (0123456789abcdef"},
        {"a flipped bit", flipped, "is damaged: its digest does not match"},
        {"cut short", bytes.substr(0, bytes.size() - 100), "is damaged"},
        {"no replay", "{\"cmd\":\"quit\"}\n", "is not a replay file"},
        {"empty", "", "is not a replay file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = *dir_ / "refused.replay";
        TempDataDir::WriteFile(path, c.bytes);
        const ProgramRun run = Play(path);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(ReplayedHash(run), "") << "nothing was played";
    }
    const ProgramRun missing = Play(*dir_ / "nowhere.replay");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot open the replay file"), std::string::npos) << missing.err;
    const ProgramRun otherScreen = Play(Recording(), "--size 720x1280");
    EXPECT_EQ(otherScreen.exitCode, 1);
    EXPECT_NE(otherScreen.err.find("play it with --size 540x960"), std::string::npos) << otherScreen.err;
}

TEST_F(Replay, AReplayLeavesThePlayersDataAlone) {
    TempDataDir other;
    const ProgramRun run = RunGame(other, "--replay '" + Recording() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(std::filesystem::exists(other / "data/DataCache/999_playerGameProfile.json"))
        << "the replay's race was saved into the player's profile";
}

}  // namespace
