#include "platform/input/InputModule.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/input/InputState.h"

namespace sky {

void InputModule::BeginFrame() { InputState::Of(engine()).BeginFrame(); }

namespace {
const bool installed = ModuleRegistry::AddModule({"input", 0, [](Engine& engine, const ModuleOptions&) {
                                                      InputState::Of(engine).Reset();
                                                      engine.AddModule(std::make_unique<InputModule>());
                                                  }});
}  // namespace

}  // namespace sky
