// The data fuzzer: damages one shipped asset, the player's profile or the settings file at a time (see
// Mutator) and runs the real program over it. Damaged assets go to --validate: it must refuse them or pass
// them, never crash or hang, and whatever it passes must then play (start-up, a race, a level change) with no
// error. A damaged profile or settings file must never stop the game: it starts, plays and saves a whole
// profile. Each finding is kept with its seed, its damaged file and the program's output.
//
//   data_fuzz --game build/sanitize/sky-derby --assets assets [--seed 1] [--mutations 2000] [--jobs 4]
//             [--timeout 120] [--keep DIR] [--only N]
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/core/Json.h"
#include "tests/fuzz/ChildProcess.h"
#include "tests/fuzz/Mutator.h"

namespace fs = std::filesystem;
using sky::Json;
using sky::tools::ChildProcess;
using sky::tools::Mutator;

namespace {

struct Options {
    std::string game, assets, keep;
    uint64_t seed = 1;
    int64_t mutations = 100, only = -1;
    int jobs = 2;
    double timeout = 120;  // seconds one run may take before it counts as hung (sanitizer builds are slow)
};

// A race and a level change through the automation driver; every answer must be ok.
const char* const kScript[] = {
    R"({"cmd":"wait","seconds":1.5})",
    R"({"cmd":"call","component":"GameManager","method":"StartGameAtCurrentLevel","args":[]})",
    R"({"cmd":"wait","seconds":5})",
    R"({"cmd":"call","component":"GameManager","method":"OnAddCoins","args":[1]})",
    R"({"cmd":"call","component":"GameManager","method":"NextLevel","args":[]})",
    R"({"cmd":"wait","seconds":1})",
    R"({"cmd":"quit"})",
};

enum class TargetKind { Asset, Profile, Settings };

struct Target {
    TargetKind kind;
    std::string relative;  // under assets/, or the file name in the data directory
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

uint64_t Mix(uint64_t seed, uint64_t index) {  // splitmix64 of the pair: each mutation its own seed
    uint64_t z = seed * 0x9E3779B97F4A7C15ULL + index + 0x632BE59BD9B4E019ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

bool SanitizerReport(const std::string& err) {
    return err.find("ERROR: AddressSanitizer") != std::string::npos ||
           err.find("ERROR: LeakSanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

// The files the fuzzer damages: every shipped file the game decodes, but not the fonts, which the font
// library trusts as they are (they are never replaced by the player).
std::vector<Target> AssetTargets(const std::string& assets) {
    std::vector<Target> targets;
    for (const auto& e : fs::recursive_directory_iterator(assets)) {
        if (!e.is_regular_file()) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".json" || ext == ".wav" || ext == ".png" || ext == ".gltf" || ext == ".bin")
            targets.push_back({TargetKind::Asset, fs::relative(e.path(), assets).generic_string()});
    }
    std::sort(targets.begin(), targets.end(), [](auto& a, auto& b) { return a.relative < b.relative; });
    return targets;
}

class Fuzzer {
public:
    explicit Fuzzer(Options o) : o_(std::move(o)) {}

    int Main();

private:
    struct Workspace {
        fs::path root, assets, data, tmp;
    };
    struct Outcome {
        std::string verdict;  // "refused", "played", "profile", "settings", or a finding: "CRASH ..."
        bool finding = false;
        std::string output;  // what the program said
    };

    Workspace MakeWorkspace(int worker) const;
    ChildProcess Program(const Workspace& w, std::vector<std::string> args, const std::string& tag) const;
    Outcome Play(const Workspace& w, bool mustBeClean) const;
    Outcome RunOne(const Workspace& w, int64_t index);
    static std::string Problem(const ChildProcess::Result& r, const std::string& err);
    void Report(int64_t index, const Target& t, const std::string& what, const Outcome& out,
                const std::string& damaged);

    Options o_;
    std::vector<Target> targets_;
    std::map<std::string, std::string> originals_;  // asset and data files as shipped or first written
    std::vector<std::string> profileKeys_;
    std::mutex lock_;
    std::map<std::string, int64_t> counts_;
    int64_t findings_ = 0;
};

Fuzzer::Workspace Fuzzer::MakeWorkspace(int worker) const {
    Workspace w;
    w.root =
        fs::temp_directory_path() / ("sky-derby-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(worker));
    fs::remove_all(w.root);
    w.assets = w.root / "assets";
    w.data = w.root / "data";
    w.tmp = w.root / "tmp";
    fs::create_directories(w.root);
    fs::copy(o_.assets, w.assets, fs::copy_options::recursive);
    fs::create_directories(w.tmp);
    return w;
}

ChildProcess Fuzzer::Program(const Workspace& w, std::vector<std::string> args, const std::string& tag) const {
    ChildProcess p;
    p.argv = {o_.game};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    p.environment = {"TMPDIR=" + w.tmp.string(), "ALSOFT_DRIVERS=null", "XDG_DATA_HOME=" + (w.root / "home").string()};
    p.stdoutPath = (w.root / (tag + ".out")).string();
    p.stderrPath = (w.root / (tag + ".err")).string();
    p.timeoutSeconds = o_.timeout;
    return p;
}

std::string Fuzzer::Problem(const ChildProcess::Result& r, const std::string& err) {
    if (r.timedOut) return "HANG";
    if (r.signal) return "CRASH (signal " + std::to_string(r.signal) + ")";
    if (SanitizerReport(err)) return "CRASH (sanitizer report)";
    return "";
}

// The game over the workspace: start-up, a race, a level change. With clean data nothing may be logged as an
// error; with a damaged profile or settings file the errors that explain the repair are expected.
Fuzzer::Outcome Fuzzer::Play(const Workspace& w, bool mustBeClean) const {
    std::string script;
    for (const char* line : kScript)
        script += std::string(line) + "\n";
    WriteFile(w.root / "script.jsonl", script);
    ChildProcess p = Program(
        w, {"--headless", "--assets", w.assets.string(), "--data-dir", w.data.string(), "--automation", "-"}, "play");
    p.stdinPath = (w.root / "script.jsonl").string();
    const ChildProcess::Result r = p.Run();
    const std::string out = ReadFile(p.stdoutPath), err = ReadFile(p.stderrPath);
    Outcome o{"played", false, err};
    if (std::string problem = Problem(r, err); !problem.empty()) return {problem + " while playing", true, err};
    if (r.exitCode != 0) return {"GAME FAILED (exit " + std::to_string(r.exitCode) + ")", true, err};
    if (mustBeClean && err.find("[error]") != std::string::npos) return {"GAME LOGGED AN ERROR", true, err};
    size_t answers = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line.front() != '{') continue;
        ++answers;
        const Json a = Json::parse(line, nullptr, false);
        if (a.is_discarded() || !a.value("ok", false)) return {"GAME REFUSED A COMMAND: " + line, true, err + out};
    }
    if (answers != std::size(kScript))
        return {"GAME ANSWERED " + std::to_string(answers) + " COMMANDS", true, err + out};
    return o;
}

Fuzzer::Outcome Fuzzer::RunOne(const Workspace& w, int64_t index) {
    const uint64_t seed = Mix(o_.seed, uint64_t(index));
    // One in five damages the profile, one in twenty the settings, the rest a shipped file.
    const uint64_t roll = seed % 20;
    const Target t = roll < 4    ? Target{TargetKind::Profile, "DataCache/999_playerGameProfile.json"}
                     : roll == 4 ? Target{TargetKind::Settings, "settings.json"}
                                 : targets_[(seed >> 8) % targets_.size()];
    const std::string& original = originals_.at(t.relative);
    Mutator m(seed);
    std::string what;
    const bool json = t.relative.size() > 5 && (t.relative.ends_with(".json") || t.relative.ends_with(".gltf"));
    const std::string damaged = m.Mutate(original, json, what);

    fs::remove_all(w.data);
    Outcome out;
    if (t.kind == TargetKind::Asset) {
        WriteFile(w.assets / t.relative, damaged);
        ChildProcess p = Program(w, {"--validate", "--assets", w.assets.string()}, "validate");
        const ChildProcess::Result r = p.Run();
        const std::string err = ReadFile(p.stderrPath);
        // A run that ended by itself removes its scratch directory; a killed one cannot, so it is cleared here.
        const bool leftover = !fs::is_empty(w.tmp);
        for (const auto& e : fs::directory_iterator(w.tmp))
            fs::remove_all(e.path());
        if (std::string problem = Problem(r, err); !problem.empty()) {
            out = {problem + " in --validate", true, err};
        } else if (leftover) {
            out = {"VALIDATE LEFT ITS SCRATCH DIRECTORY", true, err};
        } else if (r.exitCode == 1 && err.find("error: ") != std::string::npos) {
            out = {"refused", false, err};
        } else if (r.exitCode == 0) {
            out = Play(w, true);
            if (out.finding) out.verdict = "VALIDATED, THEN " + out.verdict;
        } else {
            out = {"VALIDATE EXITED " + std::to_string(r.exitCode), true, err};
        }
        WriteFile(w.assets / t.relative, original);
    } else {
        WriteFile(w.data / t.relative, damaged);
        out = Play(w, false);
        if (!out.finding && t.kind == TargetKind::Profile) {
            // The game saved a whole profile: every key, coins counted up from what it kept or repaired.
            const Json p = Json::parse(ReadFile(w.data / t.relative), nullptr, false);
            bool whole = p.is_object();
            for (const std::string& k : profileKeys_)
                whole = whole && p.contains(k);
            if (!whole) out = {"PROFILE NOT WHOLE AFTER PLAY", true, ReadFile(w.data / t.relative)};
            else if (!p["coins"].is_number_integer() || p["coins"].get<int64_t>() < 1)
                out = {"PROFILE COINS " + p["coins"].dump() + " AFTER ADDING ONE", true, p.dump()};
            else out.verdict = "profile";
        } else if (!out.finding) {
            out.verdict = "settings";
        }
    }
    Report(index, t, what, out, damaged);
    return out;
}

void Fuzzer::Report(int64_t index, const Target& t, const std::string& what, const Outcome& out,
                    const std::string& damaged) {
    std::lock_guard<std::mutex> g(lock_);
    ++counts_[out.finding ? "findings" : out.verdict];
    if (!out.finding) return;
    ++findings_;
    std::cout << "FINDING mutation " << index << " (--seed " << o_.seed << " --only " << index << "): " << t.relative
              << ": " << what << ": " << out.verdict << "\n";
    if (o_.keep.empty()) return;
    const fs::path dir = fs::path(o_.keep) / ("mutation-" + std::to_string(index));
    WriteFile(dir / fs::path(t.relative).filename(), damaged);
    WriteFile(dir / "output.txt", t.relative + ": " + what + ": " + out.verdict + "\n" + out.output);
}

int Fuzzer::Main() {
    targets_ = AssetTargets(o_.assets);
    for (const Target& t : targets_)
        originals_[t.relative] = ReadFile(fs::path(o_.assets) / t.relative);
    // The player's files as the game itself first writes them.
    Workspace first = MakeWorkspace(0);
    const Outcome clean = Play(first, true);
    if (clean.finding) {
        std::cerr << "the shipped game does not play cleanly: " << clean.verdict << "\n" << clean.output;
        fs::remove_all(first.root);
        return 2;
    }
    originals_["DataCache/999_playerGameProfile.json"] = ReadFile(first.data / "DataCache/999_playerGameProfile.json");
    originals_["settings.json"] = ReadFile(first.data / "settings.json");
    const Json profile = Json::parse(originals_["DataCache/999_playerGameProfile.json"]);
    for (auto& [key, value] : profile.items())
        profileKeys_.push_back(key);
    fs::remove_all(first.root);

    std::atomic<int64_t> next{o_.only >= 0 ? o_.only : 0};
    const int64_t end = o_.only >= 0 ? o_.only + 1 : o_.mutations;
    std::vector<std::thread> workers;
    for (int j = 0; j < o_.jobs; ++j)
        workers.emplace_back([&, j] {
            const Workspace w = MakeWorkspace(j);
            for (int64_t i; (i = next++) < end;) {
                try {
                    RunOne(w, i);
                } catch (const std::exception& e) {
                    Report(i, {TargetKind::Asset, "?"}, "", {std::string("HARNESS ERROR: ") + e.what(), true, ""}, "");
                }
            }
            fs::remove_all(w.root);
        });
    for (auto& t : workers)
        t.join();
    std::cout << "mutations " << (end - (o_.only >= 0 ? o_.only : 0)) << " (seed " << o_.seed << "):";
    for (const auto& [verdict, n] : counts_)
        std::cout << " " << verdict << " " << n;
    std::cout << "\n";
    return findings_ ? 1 : 0;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        auto whole = [&](auto& out) {
            return std::from_chars(v.data(), v.data() + v.size(), out).ptr == v.data() + v.size();
        };
        bool ok = true;
        if (a == "--game") o.game = v;
        else if (a == "--assets") o.assets = v;
        else if (a == "--keep") o.keep = v;
        else if (a == "--seed") ok = whole(o.seed);
        else if (a == "--mutations") ok = whole(o.mutations);
        else if (a == "--only") ok = whole(o.only);
        else if (a == "--jobs") ok = whole(o.jobs) && o.jobs > 0;
        else if (a == "--timeout") ok = whole(o.timeout) && o.timeout > 0;
        else ok = false;
        if (!ok) return false;
    }
    return argc % 2 == 1 && !o.game.empty() && !o.assets.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) {
        std::cerr << "usage: data_fuzz --game BIN --assets DIR [--seed N] [--mutations N] [--jobs N] [--timeout S]"
                     " [--keep DIR] [--only N]\n";
        return 2;
    }
    try {
        return Fuzzer(std::move(o)).Main();
    } catch (const std::exception& e) {
        std::cerr << "data_fuzz: " << e.what() << "\n";
        return 2;
    }
}
