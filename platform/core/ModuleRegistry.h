#pragma once
// How engine subsystems plug into the program without the program naming them: each registers, from a
// static initialiser in its own .cpp, an installer that adds its module to a new engine.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ModuleOptions.h"

namespace sky {

class Engine;

// A command-line option that a subsystem reads for itself (among ModuleOptions::arguments); the program
// refuses any option that neither it nor a subsystem declares.
struct ModuleFlag {
    enum class Value {
        None,    // a switch
        Number,  // a number in [minimum, maximum], checked by the program
        Text,    // a text, checked by the subsystem that reads it
    };
    std::string name;  // "--msaa"
    Value value = Value::None;
    double minimum = 0, maximum = 0;  // range of a Number value
    std::string help;                 // "N: multisampling samples (1-8)"
};

struct ModuleInstaller {
    std::string name;  // the subsystem's name, for messages
    int order = 0;     // installed in this order (input 0, physics 10, audio 20, tween 30, ui 40, render 50)
    std::function<void(Engine&, const ModuleOptions&)> install;
};

class ModuleRegistry {
public:
    static bool AddModule(ModuleInstaller installer);
    // Installs every registered module into `engine`, in order (registration order among equals).
    static void InstallModules(Engine& engine, const ModuleOptions& options);
    static const std::vector<ModuleInstaller>& Installers();

    static bool AddFlag(ModuleFlag flag);
    static const std::vector<ModuleFlag>& Flags();

private:
    static std::vector<ModuleInstaller>& List();
    static std::vector<ModuleFlag>& FlagList();
};

}  // namespace sky
