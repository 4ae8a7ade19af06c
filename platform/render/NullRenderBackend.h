#pragma once
// The backend of headless runs: draws nothing, counts what a GL backend would have issued.
#include <string>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace sky {

class NullRenderBackend final : public RenderBackend {
public:
    void Draw(const FrameData& frame) override;
    bool ReadPixels(int&, int&, std::vector<uint8_t>&, std::string& error) override {
        error = "no GL renderer is running (headless)";
        return false;
    }
    int drawCalls() const override { return drawCalls_; }
    std::string Describe() const override { return "null (headless)"; }

    int framesDrawn = 0;

private:
    int drawCalls_ = 0;
};

}  // namespace sky
