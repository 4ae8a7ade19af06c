#include "platform/app/AppOptions.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace sky {
namespace {
bool ParseInt(const char* s, int64_t& out) {
    const char* end = s + std::strlen(s);
    auto r = std::from_chars(s, end, out);
    return r.ec == std::errc() && r.ptr == end;
}
bool ParseDouble(const char* s, double& out) {
    char* end = nullptr;
    out = std::strtod(s, &end);
    return end && *end == '\0' && end != s;
}
}  // namespace

const char* AppOptions::Usage() {
    return "usage: sky-derby [--headless] [--frames N] [--seconds S] [--seed N] [--data-dir DIR]\n"
           "                 [--assets DIR] [--automation FILE|-] [--screenshot FILE] [--screenshot-frames N]\n"
           "                 [--screenshot-seconds S] [--validate] [--frame-time S]\n"
           "                 [--size WxH]\n";
}

std::optional<AppOptions> AppOptions::Parse(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        const char* v = nullptr;
        int64_t n = 0;
        double d = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--validate") {
            o.validate = true;
        } else if (a == "--frames" || a == "--seed" || a == "--screenshot-frames") {
            if (!value(v)) return std::nullopt;
            if (!ParseInt(v, n) || n < 0) {
                error = a + " needs a whole number, not '" + v + "'";
                return std::nullopt;
            }
            if (a == "--frames") o.frames = n;
            else if (a == "--seed") o.seed = uint64_t(n), o.seedGiven = true;
            else o.screenshotFrames = n;
        } else if (a == "--seconds" || a == "--screenshot-seconds" || a == "--frame-time") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, d) || d < 0) {
                error = a + " needs a number of seconds, not '" + v + "'";
                return std::nullopt;
            }
            if (a == "--seconds") o.seconds = d;
            else if (a == "--screenshot-seconds") o.screenshotSeconds = d;
            else if (d > 0) o.frameTime = d;
        } else if (a == "--data-dir" || a == "--assets" || a == "--automation" || a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--assets") o.assetsDir = v;
            else if (a == "--automation") o.automation = v;
            else o.screenshot = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            int w = 0, h = 0;
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                error = "--size needs WIDTHxHEIGHT, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--help" || a == "-h") {
            error = "help";
            return std::nullopt;
        } else {
            o.extra.push_back(a);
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
