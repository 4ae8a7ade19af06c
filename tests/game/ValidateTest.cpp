// --validate over a copy of the shipped assets with one fault each: every fault the game would trip over
// later is refused, with the place to fix, and validation leaves nothing behind and touches no player file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/core/Json.h"
#include "tests/persistence/TempDataDir.h"

namespace {

namespace fs = std::filesystem;

struct ValidateRun {
    int exitCode;
    std::string err;  // standard error: the faults found
};

// The program with --validate over `assets`, with its own temporary and home directories.
ValidateRun Validate(const TempDataDir& dir, const std::string& assets, const std::string& extra = "") {
    fs::create_directories(dir / "tmp");
    const std::string cmd = "TMPDIR='" + (dir / "tmp") + "' XDG_DATA_HOME='" + (dir / "home") +
                            "' ALSOFT_DRIVERS=null '" + SKY_DERBY_BINARY + "' --validate --assets '" + assets + "' " +
                            extra + " >/dev/null 2>'" + (dir / "err.txt") + "'";
    const int status = std::system(cmd.c_str());
    return {WEXITSTATUS(status), TempDataDir::ReadFile(dir / "err.txt")};
}

std::string CopyOfShippedAssets(const TempDataDir& dir) {
    const std::string assets = dir / "assets";
    fs::copy(std::string(SKY_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    return assets;
}

sky::Json ReadJson(const std::string& path) { return sky::Json::parse(TempDataDir::ReadFile(path)); }
void WriteJson(const std::string& path, const sky::Json& j) { TempDataDir::WriteFile(path, j.dump(1)); }

// The component of `type` in the game scene, wherever it sits.
sky::Json* FindComponent(sky::Json& node, const std::string& type) {
    if (node.is_object() && node.value("type", "") == type) return &node;
    if (node.is_array() || node.is_object())
        for (auto& child : node)
            if (sky::Json* found = FindComponent(child, type)) return found;
    return nullptr;
}

// A WAV file: RIFF header, 16-bit mono PCM at 8 kHz, and a data chunk of `samples` samples (or the declared
// size alone when `declared` is larger).
std::string Wav(uint32_t samples, uint32_t declared) {
    std::string w;
    auto u32 = [&](uint32_t v) { w.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { w.append(reinterpret_cast<const char*>(&v), 2); };
    w += "RIFF";
    u32(36 + declared * 2);
    w += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    w += "data";
    u32(declared * 2);
    w.append(size_t(samples) * 2, '\x10');
    return w;
}

TEST(Validate, ShippedAssetsPassAndNothingIsLeftBehind) {
    TempDataDir dir;
    const ValidateRun run = Validate(dir, std::string(SKY_SOURCE_DIR) + "/assets");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "scratch directory left behind";
}

TEST(Validate, FaultsTheGameWouldMeetLaterAreRefusedWithThePlaceToFix) {
    using Change = std::function<void(const std::string& assets)>;
    auto scene = [](const std::function<void(sky::Json&)>& edit) {
        return [edit](const std::string& assets) {
            sky::Json game = ReadJson(assets + "/scenes/Game.json");
            edit(game);
            WriteJson(assets + "/scenes/Game.json", game);
        };
    };
    auto buildList = [](sky::Json scenes) {
        return [scenes](const std::string& assets) {
            sky::Json project = ReadJson(assets + "/project.json");
            project["scenes"] = scenes;
            WriteJson(assets + "/project.json", project);
        };
    };
    const struct {
        const char* name;
        Change change;
        const char* expected;
    } cases[] = {
        {"theme cycle overflows the level counter",
         scene([](sky::Json& g) { (*FindComponent(g, "EnvironmentManager"))["themeCycleLenght"] = 2147483647; }),
         "field 'themeCycleLenght': levels per theme must be at least 1"},
        {"WAV with a header and no samples",
         [](const std::string& a) { TempDataDir::WriteFile(a + "/sounds/click.wav", Wav(0, 0)); },
         "sounds/click.wav: a WAV file with no samples"},
        {"truncated WAV", [](const std::string& a) { TempDataDir::WriteFile(a + "/sounds/coin.wav", Wav(100, 4000)); },
         "sounds/coin.wav: not a readable WAV file"},
        {"truncated picture",
         [](const std::string& a) {
             const std::string png = TempDataDir::ReadFile(a + "/textures/ui/ring.png");
             TempDataDir::WriteFile(a + "/textures/ui/ring.png", png.substr(0, png.size() / 2));
         },
         "textures/ui/ring.png"},
        {"empty build list", buildList(sky::Json::array()), "field 'scenes': the build needs at least one scene"},
        {"preload scene loads itself again", buildList({"scenes/Preload.json", "scenes/Preload.json"}),
         "scene 1 (scenes/Preload.json) is the game scene and needs a GameManager"},
        {"game scene first", buildList({"scenes/Game.json", "scenes/Preload.json"}),
         "scene 0 (scenes/Game.json) is the preload scene"},
        {"one scene only", buildList({"scenes/Preload.json"}), "the preload scene at index 0 and the game scene"},
        {"asset name with a NUL byte",
         scene([](sky::Json& g) { g["render"]["skybox"] = std::string("materials/showcase/Sky.json\0x", 29); }),
         "holds a NUL byte"},
        {"reference nested too deep", scene([](sky::Json& g) {
             sky::Json deep = 1;
             for (int i = 0; i < 300; ++i)
                 deep = sky::Json::array({deep});
             (*FindComponent(g, "GameManager"))["turboTapper"] = deep;
         }),
         "object 'Game/Managers/Game': field 'turboTapper[0][0]"},
        {"broken unused animation",
         [](const std::string& a) { TempDataDir::WriteFile(a + "/animations/blink.json", "{\"curves\": 3}"); },
         "animations/blink.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDataDir dir;
        const std::string assets = CopyOfShippedAssets(dir);
        c.change(assets);
        const ValidateRun run = Validate(dir, assets);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "scratch directory left behind";
    }
}

// With no --data-dir the player's own directory is the default one: validation must not rotate its log.
TEST(Validate, ThePlayersFilesAreNeverTouched) {
    TempDataDir dir;
    const std::string log = dir / "home/sky-derby/sky-derby.log";
    TempDataDir::WriteFile(log, "the player's last run\n");
    const std::string assets = CopyOfShippedAssets(dir);
    TempDataDir::WriteFile(assets + "/project.json", "{");  // fails early, too
    for (const std::string& extra : {std::string(), "--assets '" + std::string(SKY_SOURCE_DIR) + "/assets'"}) {
        Validate(dir, assets, extra);
        EXPECT_EQ(TempDataDir::ReadFile(log), "the player's last run\n");
        EXPECT_FALSE(fs::exists(log + ".1"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "home/sky-derby"), fs::directory_iterator()), 1);
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
}

}  // namespace
