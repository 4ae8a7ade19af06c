#include "platform/app/AppHooks.h"

#include <algorithm>

namespace sky {
namespace {
AppHooks::FrontEndFactory& Windowed() {
    static AppHooks::FrontEndFactory f;
    return f;
}
AppHooks::FrontEndFactory& Offscreen() {
    static AppHooks::FrontEndFactory f;
    return f;
}
FrontEnd*& Active() {
    static FrontEnd* f = nullptr;
    return f;
}
}  // namespace

FrontEnd* AppHooks::ActiveFrontEnd() { return Active(); }
void AppHooks::SetActiveFrontEnd(FrontEnd* frontEnd) { Active() = frontEnd; }

std::vector<ModuleInstaller>& AppHooks::Installers() {
    static std::vector<ModuleInstaller> list;
    return list;
}

bool AppHooks::AddModule(ModuleInstaller installer) {
    Installers().push_back(std::move(installer));
    return true;
}

void AppHooks::InstallModules(Engine& engine, const AppOptions& options) {
    auto list = Installers();
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& i : list)
        i.install(engine, options);
}

bool AppHooks::SetWindowedFrontEnd(FrontEndFactory factory) {
    Windowed() = std::move(factory);
    return true;
}
bool AppHooks::SetOffscreenFrontEnd(FrontEndFactory factory) {
    Offscreen() = std::move(factory);
    return true;
}
const AppHooks::FrontEndFactory& AppHooks::WindowedFrontEnd() { return Windowed(); }
const AppHooks::FrontEndFactory& AppHooks::OffscreenFrontEnd() { return Offscreen(); }

}  // namespace sky
