#pragma once
// How engine subsystems plug into the program without the program naming them: each registers, from a
// static initialiser in its own .cpp, an installer that adds its module to a new engine.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ModuleOptions.h"

namespace sky {

class Engine;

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

private:
    static std::vector<ModuleInstaller>& List();
};

}  // namespace sky
