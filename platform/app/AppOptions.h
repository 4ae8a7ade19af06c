#pragma once
// The program's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ModuleOptions.h"

namespace sky {

struct AppOptions {
    bool headless = false;
    std::optional<int64_t> frames;  // stop after this many frames
    std::optional<double> seconds;  // stop after this much game-clock (unscaled) time
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;     // empty: the default persistent-data path
    std::string assetsDir;   // empty: the source tree's assets/
    std::string automation;  // file of automation commands, "-" for standard input
    std::string screenshot;  // PNG written after screenshotFrames frames / screenshotSeconds
    std::optional<int64_t> screenshotFrames;
    std::optional<double> screenshotSeconds;
    bool validate = false;           // check the authored data and exit
    double frameTime = 1.0 / 60;     // headless frame time, seconds
    int width = 540, height = 960;   // window size
    std::vector<std::string> extra;  // the options subsystems declared (ModuleRegistry::AddFlag), with values

    // Parses argv; on a bad argument writes the reason to `error` and returns nothing.
    static std::optional<AppOptions> Parse(int argc, char** argv, std::string& error);
    static std::string Usage();  // the program's options, then those of its subsystems
    // The part of the command line the modules' installers see.
    ModuleOptions ForModules() const;
};

}  // namespace sky
