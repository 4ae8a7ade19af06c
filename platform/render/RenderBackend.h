#pragma once
// What draws a frame. The GL backend (GlRenderBackend) draws into its own framebuffer; headless the render
// module keeps a NullRenderBackend, which only counts, so every test runs without a GPU.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/FrameData.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace sky {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const FrameData& frame) = 0;
    // The last drawn frame as RGBA rows from the top down; false with a reason if there is none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba, std::string& error) = 0;
    // Draw calls issued for the last frame.
    virtual int drawCalls() const = 0;
    virtual std::string Describe() const = 0;
    // Sends a picture to the GPU ahead of its first draw (nothing where there is no GPU).
    virtual void Upload(const Texture& /*texture*/) {}
    // Readies the GPU programs a material draws with ahead of its first draw (nothing where there is no GPU).
    virtual void Prepare(const Material& /*material*/) {}
    // What was read ahead is ready: the driver's compiler may let its own data go until a later draw needs it.
    virtual void Prepared() {}
};

}  // namespace sky
