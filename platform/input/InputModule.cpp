#include "platform/input/InputModule.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/input/InputState.h"

namespace sky {

void InputModule::BeginFrame() { InputState::BeginFrame(); }

namespace {
// The windowed front end reports the real window size once it exists; until then (and headless) the
// screen is the size the command line asks for.
const bool installed = ModuleRegistry::AddModule({"input", 0, [](Engine& engine, const ModuleOptions& options) {
                                                      InputState::Reset();
                                                      InputState::SetScreenSize(options.width, options.height);
                                                      engine.AddModule(std::make_unique<InputModule>());
                                                  }});
}  // namespace

}  // namespace sky
