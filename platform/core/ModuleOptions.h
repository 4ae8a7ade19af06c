#pragma once
// What a module installer may know about the program it is installed into: the few switches of the
// command line that change how a subsystem starts, without the core or the subsystems naming the program.
#include <string>
#include <vector>

namespace sky {

struct ModuleOptions {
    bool headless = false;               // no window, GL context or sound device
    int width = 540, height = 960;       // the screen the program starts with, pixels
    std::vector<std::string> arguments;  // command-line arguments the program did not recognise
};

}  // namespace sky
