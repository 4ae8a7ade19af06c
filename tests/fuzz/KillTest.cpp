// The kill test: the real program saves the profile in a loop (each OnAddCoins through the automation
// driver writes the whole profile) and is killed with SIGKILL at a random moment, again and again. After each
// kill the profile must parse with all its keys and its coins must never go backwards; nothing but the
// profile may be left in its directory once the next run has started (no temporary files, nothing kept aside
// as unreadable).
//
//   kill_test --game build/release/sky-derby [--kills 500] [--seed 1] [--max-ms 1500]
//
// The program starts saving about half a second after its launch (a second of game time run headless), so
// kill moments reach past that; the summary says how many kills fell inside the save loop (the coins moved).
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "platform/core/Json.h"
#include "tests/fuzz/ChildProcess.h"

namespace fs = std::filesystem;
using sky::Json;
using sky::tools::ChildProcess;

namespace {

struct Options {
    std::string game;
    int64_t kills = 50;
    uint64_t seed = 1;
    int64_t maxMs = 1500;  // latest moment of a kill after the start, milliseconds
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The preload second, then saves without end: each call adds one coin and writes the whole profile.
std::string SaveLoop() {
    std::string s = R"({"cmd":"wait","seconds":1.05})"
                    "\n";
    for (int i = 0; i < 200000; ++i)
        s += R"({"cmd":"call","component":"GameManager","method":"OnAddCoins","args":[1]})"
             "\n";
    return s;
}

class KillTest {
public:
    explicit KillTest(Options o) : o_(std::move(o)), rng_(o_.seed) {}

    int Main() {
        root_ = fs::temp_directory_path() / ("sky-derby-kill-" + std::to_string(::getpid()));
        try {
            return Loop();
        } catch (...) {
            fs::remove_all(root_);
            throw;
        }
    }

private:
    int Loop() {
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        std::ofstream(root_ / "script.jsonl") << SaveLoop();
        const std::vector<std::string> keys = FirstProfileKeys();
        int64_t coins = 0, failures = 0, saved = 0, midSave = 0;
        std::uniform_int_distribution<int64_t> moment(0, o_.maxMs);
        for (int64_t k = 0; k < o_.kills; ++k) {
            ChildProcess p = Program({"--automation", (root_ / "script.jsonl").string()});
            p.killAfterSeconds = double(moment(rng_)) / 1000.0;
            const ChildProcess::Result r = p.Run();
            if (!r.signal || r.timedOut) {
                std::cout << "kill " << k << ": the program ended before its kill (exit " << r.exitCode << ")\n";
                ++failures;
                continue;
            }
            const int64_t before = coins;
            std::string problem = Check(keys, coins, saved);
            if (coins > before) ++midSave;
            if (!problem.empty()) {
                ++failures;
                std::cout << "kill " << k << " at " << *p.killAfterSeconds << " s: " << problem << "\n";
            }
        }
        // A last, clean run: it clears what the kills left behind, and the profile it loads is the last one.
        ChildProcess last = Program({"--frames", "120"});
        const ChildProcess::Result r = last.Run();
        if (!r.exited || r.exitCode != 0) ++failures, std::cout << "the clean run failed\n";
        if (std::string problem = Check(keys, coins, saved); !problem.empty())
            ++failures, std::cout << "after the clean run: " << problem << "\n";
        for (const auto& e : fs::directory_iterator(root_ / "data/DataCache"))
            if (e.path().filename() != "999_playerGameProfile.json")
                ++failures, std::cout << "left behind: " << e.path() << "\n";
        std::cout << "kills " << o_.kills << " (seed " << o_.seed << "): " << midSave
                  << " inside the save loop, coins saved " << coins << ", failures " << failures << "\n";
        fs::remove_all(root_);
        return failures ? 1 : 0;
    }

    ChildProcess Program(std::vector<std::string> args) const {
        ChildProcess p;
        p.argv = {o_.game, "--headless", "--data-dir", (root_ / "data").string()};
        p.argv.insert(p.argv.end(), args.begin(), args.end());
        p.environment = {"ALSOFT_DRIVERS=null"};
        p.stderrPath = (root_ / "err.txt").string();
        p.timeoutSeconds = 120;
        return p;
    }

    // The profile's keys as a first, uninterrupted run writes them.
    std::vector<std::string> FirstProfileKeys() {
        Program({"--frames", "120"}).Run();
        std::vector<std::string> keys;
        const Json p = Json::parse(ReadFile(root_ / "data/DataCache/999_playerGameProfile.json"), nullptr, false);
        if (p.is_object())
            for (auto& [k, v] : p.items())
                keys.push_back(k);
        if (keys.empty()) throw std::runtime_error("the first run wrote no profile");
        return keys;
    }

    // What a kill may not do to the profile: leave it unreadable, short of a key, or behind the last count.
    std::string Check(const std::vector<std::string>& keys, int64_t& coins, int64_t& saved) {
        const fs::path dir = root_ / "data/DataCache";
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos)
                return "a profile was kept aside as unreadable: " + e.path().string();
        const std::string text = ReadFile(dir / "999_playerGameProfile.json");
        const Json p = Json::parse(text, nullptr, false);
        if (!p.is_object()) return "the profile does not parse: '" + text.substr(0, 80) + "'";
        for (const std::string& k : keys)
            if (!p.contains(k)) return "the profile lacks '" + k + "'";
        const int64_t now = p["coins"].get<int64_t>();
        if (now < coins) return "coins went back from " + std::to_string(coins) + " to " + std::to_string(now);
        saved += now - coins;
        coins = now;
        return "";
    }

    Options o_;
    std::mt19937_64 rng_;
    fs::path root_;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        auto whole = [&](auto& out) {
            return std::from_chars(v.data(), v.data() + v.size(), out).ptr == v.data() + v.size();
        };
        if (a == "--game") o.game = v;
        else if ((a == "--kills" && whole(o.kills)) || (a == "--seed" && whole(o.seed)) ||
                 (a == "--max-ms" && whole(o.maxMs)))
            continue;
        else o.game.clear(), i = argc;
    }
    if (o.game.empty() || argc % 2 == 0) {
        std::cerr << "usage: kill_test --game BIN [--kills N] [--seed N] [--max-ms N]\n";
        return 2;
    }
    try {
        return KillTest(std::move(o)).Main();
    } catch (const std::exception& e) {
        std::cerr << "kill_test: " << e.what() << "\n";
        return 2;
    }
}
