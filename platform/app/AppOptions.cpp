#include "platform/app/AppOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/ModuleRegistry.h"

namespace sky {
namespace {

// Longest run a --seconds or --screenshot-seconds may ask for (eleven and a half days of game clock).
constexpr double kMaxSeconds = 1e6;
// Longest headless frame: beyond a second a frame is no frame of the game.
constexpr double kMaxFrameTime = 1.0;
constexpr int kMaxSide = 16384;  // largest window side, pixels

template <class T>
bool ParseWhole(std::string_view s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseDouble(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s && std::isfinite(out);
}

// The program's own options, as the error for an unknown one lists them.
const char* const kOwnOptions[] = {"--headless",
                                   "--frames",
                                   "--seconds",
                                   "--seed",
                                   "--data-dir",
                                   "--assets",
                                   "--automation",
                                   "--screenshot",
                                   "--screenshot-frames",
                                   "--screenshot-seconds",
                                   "--validate",
                                   "--frame-time",
                                   "--size",
                                   "--help"};

std::string KnownOptions() {
    std::string all;
    for (const char* o : kOwnOptions)
        all += std::string(all.empty() ? "" : " ") + o;
    for (const ModuleFlag& f : ModuleRegistry::Flags())
        all += " " + f.name;
    return all;
}

const ModuleFlag* FindModuleFlag(const std::string& name) {
    for (const ModuleFlag& f : ModuleRegistry::Flags())
        if (f.name == name) return &f;
    return nullptr;
}

bool ParseSize(const std::string& v, int& w, int& h) {
    const size_t x = v.find('x');
    return x != std::string::npos && ParseWhole(std::string_view(v).substr(0, x), w) &&
           ParseWhole(std::string_view(v).substr(x + 1), h) && w >= 64 && h >= 64 && w <= kMaxSide && h <= kMaxSide;
}

}  // namespace

std::string AppOptions::Usage() {
    std::string usage =
        "usage: sky-derby [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR]\n"
        "                 [--assets DIR] [--automation FILE|-] [--screenshot FILE] [--screenshot-frames N]\n"
        "                 [--screenshot-seconds S] [--validate] [--frame-time S] [--size WxH]\n";
    for (const ModuleFlag& f : ModuleRegistry::Flags())
        usage += "  " + f.name + (f.help.empty() ? "" : "  " + f.help) + "\n";
    return usage;
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    auto fail = [&](std::string why) {
        error = std::move(why);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = nullptr;
        auto value = [&] {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        auto needs = [&](const char* what) { return fail(a + " needs " + what + ", not '" + (v ? v : "") + "'"); };
        double d = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--validate") {
            o.validate = true;
        } else if (a == "--frames" || a == "--screenshot-frames") {
            int64_t n = 0;
            if (!value() || !ParseWhole(std::string_view(v), n) || n < 0) return needs("a whole number, 0 or more");
            (a == "--frames" ? o.frames : o.screenshotFrames) = n;
        } else if (a == "--seed") {
            // Any 64-bit value, the top one included.
            if (!value() || !ParseWhole(std::string_view(v), o.seed))
                return needs("a whole number from 0 to 18446744073709551615");
            o.seedGiven = true;
        } else if (a == "--seconds" || a == "--screenshot-seconds") {
            if (!value() || !ParseDouble(v, d) || d < 0 || d > kMaxSeconds)
                return needs("a number of seconds from 0 to 1000000");
            (a == "--seconds" ? o.seconds : o.screenshotSeconds) = d;
        } else if (a == "--frame-time") {
            if (!value() || !ParseDouble(v, d) || d <= 0 || d > kMaxFrameTime)
                return needs("a number of seconds above 0, at most 1");
            o.frameTime = d;
        } else if (a == "--data-dir" || a == "--assets" || a == "--automation" || a == "--screenshot") {
            if (!value() || !*v) return needs(a == "--data-dir" || a == "--assets" ? "a directory" : "a file");
            std::error_code ec;
            if ((a == "--automation" || a == "--screenshot") && std::filesystem::is_directory(v, ec))
                return fail(a + " needs a file, and " + v + " is a directory");
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--assets") o.assetsDir = v;
            else if (a == "--automation") o.automation = v;
            else o.screenshot = v;
        } else if (a == "--size") {
            if (!value() || !ParseSize(v, o.width, o.height)) return needs("WIDTHxHEIGHT, each from 64 to 16384");
        } else if (a == "--help" || a == "-h") {
            return fail("help");
        } else if (const ModuleFlag* f = FindModuleFlag(a)) {
            o.extra.push_back(a);
            if (f->value == ModuleFlag::Value::None) continue;
            if (!value()) return needs(f->help.c_str());
            if (f->value == ModuleFlag::Value::Number && (!ParseDouble(v, d) || d < f->minimum || d > f->maximum))
                return needs(f->help.c_str());
            o.extra.push_back(v);
        } else {
            return fail("unknown option '" + a + "'; the options are: " + KnownOptions());
        }
    }
    return o;
}

ModuleOptions AppOptions::ForModules() const {
    ModuleOptions m;
    m.headless = headless;
    m.width = width;
    m.height = height;
    m.arguments = extra;
    return m;
}

}  // namespace sky
