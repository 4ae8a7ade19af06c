#include "platform/app/AppHooks.h"

namespace sky {
namespace {
// A static inside a function is created on the first call, so registration works whatever order
// the .cpp files are initialised in. A factory nobody set stays empty, which Run tests for.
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
