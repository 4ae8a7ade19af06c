#include "platform/core/ModuleRegistry.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace sky {

std::vector<ModuleInstaller>& ModuleRegistry::List() {
    static std::vector<ModuleInstaller> list;
    return list;
}

const std::vector<ModuleInstaller>& ModuleRegistry::Installers() { return List(); }

bool ModuleRegistry::AddModule(ModuleInstaller installer) {
    List().push_back(std::move(installer));
    return true;
}

std::vector<ModuleFlag>& ModuleRegistry::FlagList() {
    static std::vector<ModuleFlag> flags;
    return flags;
}

bool ModuleRegistry::AddFlag(ModuleFlag flag) {
    FlagList().push_back(std::move(flag));
    return true;
}

const std::vector<ModuleFlag>& ModuleRegistry::Flags() { return FlagList(); }

void ModuleRegistry::InstallModules(Engine& engine, const ModuleOptions& options) {
    // The front end reports the real window size once it exists; until then (and headless) the screen is the
    // size the command line asks for.
    engine.SetScreenSize(options.width, options.height);
    auto list = List();
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& i : list)
        i.install(engine, options);
}

}  // namespace sky
