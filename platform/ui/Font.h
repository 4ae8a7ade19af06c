#pragma once
// A TrueType font (through stb_truetype) and its glyph atlas. Glyphs are rasterised on demand at the pixel
// size they are drawn at, so text is sharp at every canvas scale; all sizes share one atlas texture (coverage
// alone, one byte a texel, drawn as white at that alpha) that grows, and at its largest starts over, when it
// fills up.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/MappedFile.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace sky {

class Font final : public Asset {
public:
    struct Glyph {
        Vec4 uv;        // u0, v0 (top-left), u1, v1 in the atlas
        Vec2 offset;    // bitmap's top-left from the pen on the baseline, pixels, y up
        Vec2 size;      // bitmap size, pixels
        float advance;  // pen advance, pixels
        bool empty;     // nothing to draw (a space)
    };

    ~Font() override;
    // A .ttf file under assets/; throws std::runtime_error if it is missing or not a font.
    static std::shared_ptr<Font> LoadAsset(const std::string& relativePath);
    static std::shared_ptr<Font> FromBytes(std::string bytes, const std::string& nameForErrors);
    // The game's default font (assets/fonts/DejaVuSans.ttf).
    static std::shared_ptr<Font> Default();

    // Vertical metrics at a pixel size (the em size), pixels.
    float Ascent(int pixelSize) const;
    float Descent(int pixelSize) const;     // negative: below the baseline
    float LineHeight(int pixelSize) const;  // ascent - descent + line gap
    float Kerning(int pixelSize, uint32_t left, uint32_t right) const;
    // A code point's pen advance at a pixel size, without rasterising it.
    float Advance(uint32_t codepoint, int pixelSize) const;
    // The glyph of a code point at a pixel size, rasterised into the atlas on first use. Code points the font
    // lacks draw as its missing-glyph box. Pointers stay valid until the atlas starts over (atlasGeneration).
    const Glyph& GetGlyph(uint32_t codepoint, int pixelSize);
    // The glyph's outline: its coverage laid over itself at the eight points of a ring of `radius` pixels
    // (OutlineRing), in one bitmap, as copies of `opacity` would cover what is behind. Drawn once, opaque,
    // in the outline's colour, it puts the same on the screen as the glyph drawn at each of those points in
    // that colour at that opacity, at an eighth of the pixels blended. Rasterised into the atlas on first
    // use; the radius counts in eighths of a pixel, up to kMaxOutlineRadius, the opacity in 255ths.
    const Glyph& GetOutlineGlyph(uint32_t codepoint, int pixelSize, float radius, float opacity = 1);
    // The ring's eight directions: along the axes and the diagonals, of length one.
    static const Vec2 (&OutlineRing())[8];
    static constexpr float kMaxOutlineRadius = 32;

    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    // A point inside the atlas's block of opaque white texels (top-left corner), for untextured quads.
    Vec2 whiteUv() const { return Vec2(2.0f / float(atlas_->width())); }
    // Grows whenever the atlas was cleared and every glyph's place lost.
    uint32_t atlasGeneration() const { return generation_; }

    static constexpr int kMaxPixelSize = 256;

private:
    Font() = default;
    void Init(const unsigned char* data, size_t size, const std::string& nameForErrors);
    bool Pack(int w, int h, int& x, int& y);
    // Packs a w x h coverage bitmap into the atlas and returns its uvs; false if the atlas had to start over
    // (every glyph lost: ask again).
    bool Place(int w, int h, const std::vector<uint8_t>& coverage, Vec4& uv);
    std::vector<uint8_t> Rasterize(uint32_t codepoint, int pixelSize, int& w, int& h) const;
    void Grow();
    void StartOver();
    void ReserveWhite();

    std::string bytes_;                   // the font file, read (FromBytes)
    std::unique_ptr<MappedFile> mapped_;  // or mapped (LoadAsset)
    struct Info;
    std::unique_ptr<Info> info_;  // stbtt_fontinfo
    std::shared_ptr<Texture> atlas_;
    std::map<std::pair<int, uint32_t>, Glyph> glyphs_;  // (pixel size, code point)
    // (pixel size, code point, radius in eighths, opacity in 255ths)
    std::map<std::tuple<int, uint32_t, int, int>, Glyph> outlines_;
    // Shelf packing: rows of glyphs from the top of the atlas down.
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace sky
