#pragma once
// A picture: RGBA8 pixels on the CPU (from a PNG under assets/, or made in code), or one byte a texel of
// coverage (a font atlas: white at that opacity, a quarter of the memory on both sides). The GL backend
// uploads it when it is first drawn and again whenever its version changes; headless it is only pixels.
// A picture loaded from a file may let its CPU copy go once the GPU holds its own (or where nothing draws):
// pixels() decodes the file again when asked, so that copy is a cache, not the picture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace sky {

class Texture final : public Asset {
public:
    enum class Filter : int32_t { Point, Bilinear, Trilinear };
    enum class Wrap : int32_t { Repeat, Clamp };
    // Rgba8: 4 bytes a texel (r, g, b, a). Coverage8: 1 byte a texel, drawn and read as white at that alpha.
    enum class Format : int32_t { Rgba8, Coverage8 };

    Texture();
    // Pixels are rows from the top of the picture down, bytesPerTexel() bytes each.
    Texture(int width, int height, std::vector<uint8_t> rgba, Format format = Format::Rgba8);

    // Decodes a PNG (or any format stb_image reads) under assets/; throws std::runtime_error on a bad file.
    static std::shared_ptr<Texture> LoadAsset(const std::string& relativePath);
    // Decodes an encoded picture held in memory; throws std::runtime_error if it cannot.
    static std::shared_ptr<Texture> Decode(const std::string& bytes, const std::string& nameForErrors);
    // A shared 1x1 opaque white texture: what an untextured material samples.
    static const std::shared_ptr<Texture>& White();

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    int bytesPerTexel() const { return format_ == Format::Coverage8 ? 1 : 4; }
    // Decodes the file again if the CPU copy was let go; throws std::runtime_error if it no longer reads.
    const std::vector<uint8_t>& pixels() const;
    // The pixel at (x, y) counted from the top-left corner; clamped to the picture.
    Color GetPixel(int x, int y) const;

    // Replaces the picture (in its format); the backend uploads it again before the next draw.
    void SetPixels(int width, int height, std::vector<uint8_t> texels);
    // Tells the backend that pixels() were edited in place (the picture no longer is its file's).
    void MarkChanged() {
        source_.clear();
        ++version_;
    }

    // Lets the CPU copy of a picture loaded from a file go (its size stays); one made or edited in code keeps it.
    void ReleasePixels() const;
    bool pixelsResident() const { return !released_; }
    // Pictures loaded from files let their CPU copy go as soon as they are decoded (and so checked): a program
    // that draws nothing (headless) never needs them, and pixels() brings one back for whoever asks.
    static void SetReleaseLoadedPixels(bool release);

    uint64_t id() const { return id_; }            // unique for the process' lifetime, for backend caches
    uint32_t version() const { return version_; }  // grows with every change of the pixels

    // Drawn by the UI alone, and only while shown (a sprite's picture): a scene's preparation leaves it to its
    // first draw and lets its CPU copy go meanwhile (RenderModule::ScenePrepared).
    bool uploadWhenDrawn = false;
    Filter filter = Filter::Trilinear;  // sampling when drawn in the 3D scene
    Wrap wrap = Wrap::Repeat;           // how uvs outside 0..1 sample in the 3D scene (UI always clamps)

private:
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::Rgba8;
    mutable std::vector<uint8_t> pixels_;  // rows from the top; empty while released_
    mutable bool released_ = false;        // the CPU copy was let go; source_ has the picture
    std::string source_;                   // the file the pixels are decoded from (full path); empty: none
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace sky
