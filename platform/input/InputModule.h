#pragma once
// The engine module that starts every frame by turning the events fed since the last frame into the
// frame's input state (installed first, before physics and the UI read it).
#include "platform/core/EngineModule.h"

namespace sky {

class InputModule final : public EngineModule {
public:
    void BeginFrame() override;
};

}  // namespace sky
