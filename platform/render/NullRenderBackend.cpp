#include "platform/render/NullRenderBackend.h"

namespace sky {

void NullRenderBackend::Draw(const FrameData& frame) {
    ++framesDrawn;
    // What a GL backend would issue: one call per drawn item and particle batch per camera, plus the UI.
    int calls = 0;
    for (size_t c = 0; c < frame.cameraCount; ++c)
        calls += int(frame.cameras[c].opaque.size() + frame.cameras[c].transparent.size());
    calls += int(frame.shadow.casters.size() + frame.particleBatches.size());
    drawCalls_ = calls;
}

}  // namespace sky
