#include "platform/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/MappedFile.h"
#include "platform/core/Paths.h"

namespace sky {

struct Font::Info {
    stbtt_fontinfo font;
};

namespace {
constexpr int kFirstAtlasSize = 512;
constexpr int kLargestAtlas = 1024;  // 1 MB of coverage: room for a screenful of text at several sizes
constexpr int kPadding = 1;          // empty texels around each glyph so bilinear sampling never bleeds

uint32_t BigEndian32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// stb_truetype trusts the file's table directory: a damaged one is refused here rather than read past the end.
bool TablesInside(const unsigned char* data, size_t size, int offset) {
    if (offset < 0 || size < 12 || size_t(offset) > size - 12) return false;
    const size_t tables = size_t(data[offset + 4]) << 8 | data[offset + 5];
    if (tables * 16 > size - size_t(offset) - 12) return false;
    for (size_t i = 0; i < tables; ++i) {
        const unsigned char* record = data + size_t(offset) + 12 + i * 16;
        if (uint64_t(BigEndian32(record + 8)) + BigEndian32(record + 12) > size) return false;
    }
    return true;
}
}  // namespace

// Defined here because the unique_ptr can only destroy Info where the struct is complete.
Font::~Font() = default;

// The file is mapped, not read: of its glyph tables only the pages of the glyphs drawn come into memory.
std::shared_ptr<Font> Font::LoadAsset(const std::string& relativePath) {
    const std::string path = Paths::Asset(relativePath);
    std::unique_ptr<MappedFile> mapped = MappedFile::Open(path);
    if (!mapped) {
        auto bytes = Files::Read(path);
        if (!bytes) throw std::runtime_error("no such font file: " + relativePath);
        return FromBytes(std::move(*bytes), relativePath);
    }
    std::shared_ptr<Font> f(new Font());
    f->mapped_ = std::move(mapped);
    f->Init(f->mapped_->data(), f->mapped_->size(), relativePath);
    return f;
}

std::shared_ptr<Font> Font::FromBytes(std::string bytes, const std::string& nameForErrors) {
    std::shared_ptr<Font> f(new Font());
    f->bytes_ = std::move(bytes);
    f->Init(reinterpret_cast<const unsigned char*>(f->bytes_.data()), f->bytes_.size(), nameForErrors);
    return f;
}

void Font::Init(const unsigned char* data, size_t size, const std::string& nameForErrors) {
    info_ = std::make_unique<Info>();
    const int offset = size < 12 ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (!TablesInside(data, size, offset) || !stbtt_InitFont(&info_->font, data, offset))
        throw std::runtime_error(nameForErrors + ": not a TrueType font");
    atlas_ = std::make_shared<Texture>(kFirstAtlasSize, kFirstAtlasSize,
                                       std::vector<uint8_t>(size_t(kFirstAtlasSize) * kFirstAtlasSize, 0),
                                       Texture::Format::Coverage8);
    atlas_->filter = Texture::Filter::Bilinear;
    atlas_->wrap = Texture::Wrap::Clamp;
    ReserveWhite();
}

std::shared_ptr<Font> Font::Default() { return Assets::Load<Font>("fonts/DejaVuSans.ttf"); }

// Font units times pixels per unit: with 2048 units per em, size 32 scales by 1/64, so an ascent
// of 1920 units is 30 pixels.
float Font::Ascent(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return float(a) * stbtt_ScaleForMappingEmToPixels(&info_->font, float(px));
}

float Font::Descent(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    return float(d) * stbtt_ScaleForMappingEmToPixels(&info_->font, float(px));
}

float Font::LineHeight(int px) const {
    int a, d, g;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &g);
    // The descent is negative in font units, so subtracting it adds the part below the baseline.
    return float(a - d + g) * stbtt_ScaleForMappingEmToPixels(&info_->font, float(px));
}

float Font::Kerning(int px, uint32_t left, uint32_t right) const {
    return float(stbtt_GetCodepointKernAdvance(&info_->font, int(left), int(right))) *
           stbtt_ScaleForMappingEmToPixels(&info_->font, float(px));
}

float Font::Advance(uint32_t codepoint, int px) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info_->font, stbtt_FindGlyphIndex(&info_->font, int(codepoint)), &advance, &bearing);
    return float(advance) * stbtt_ScaleForMappingEmToPixels(&info_->font, float(px));
}

const Font::Glyph& Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const auto key = std::make_pair(pixelSize, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    const stbtt_fontinfo& font = info_->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, float(pixelSize));
    const int index = stbtt_FindGlyphIndex(&font, int(codepoint));  // 0: the missing-glyph box
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font, index, &advance, &bearing);
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
    Glyph g{};
    g.advance = float(advance) * scale;
    g.offset = Vec2(float(x0), float(-y0));  // stb counts y down from the baseline
    g.size = Vec2(float(x1 - x0), float(y1 - y0));
    g.empty = x1 <= x0 || y1 <= y0 || stbtt_IsGlyphEmpty(&font, index);
    if (!g.empty) {
        int w = 0, h = 0;
        const std::vector<uint8_t> coverage = Rasterize(codepoint, pixelSize, w, h);
        if (!Place(w, h, coverage, g.uv)) return GetGlyph(codepoint, pixelSize);
    }
    return glyphs_.emplace(key, g).first->second;
}

std::vector<uint8_t> Font::Rasterize(uint32_t codepoint, int pixelSize, int& w, int& h) const {
    const stbtt_fontinfo& font = info_->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, float(pixelSize));
    const int index = stbtt_FindGlyphIndex(&font, int(codepoint));
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&font, index, scale, scale, &x0, &y0, &x1, &y1);
    w = std::max(0, x1 - x0);
    h = std::max(0, y1 - y0);
    std::vector<uint8_t> coverage(size_t(w) * size_t(h));
    if (w > 0 && h > 0) stbtt_MakeGlyphBitmap(&font, coverage.data(), w, h, w, scale, scale, index);
    return coverage;
}

bool Font::Place(int w, int h, const std::vector<uint8_t>& coverage, Vec4& uv) {
    int ax = 0, ay = 0;
    while (!Pack(w + 2 * kPadding, h + 2 * kPadding, ax, ay)) {
        if (atlas_->width() >= kLargestAtlas) {
            StartOver();
            return false;
        }
        Grow();
    }
    auto& pixels = const_cast<std::vector<uint8_t>&>(atlas_->pixels());
    const int aw = atlas_->width();
    for (int row = 0; row < h; ++row)
        std::copy_n(&coverage[size_t(row) * size_t(w)], size_t(w),
                    &pixels[size_t(ay + kPadding + row) * size_t(aw) + size_t(ax + kPadding)]);
    atlas_->MarkChanged();
    const float size = float(aw);
    uv = Vec4(float(ax + kPadding) / size, float(ay + kPadding) / size, float(ax + kPadding + w) / size,
              float(ay + kPadding + h) / size);
    return true;
}

const Vec2 (&Font::OutlineRing())[8] {
    static const float d = std::sqrt(0.5f);
    static const Vec2 ring[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    return ring;
}

const Font::Glyph& Font::GetOutlineGlyph(uint32_t codepoint, int pixelSize, float radius, float opacity) {
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const int eighths = int(std::lround(std::clamp(radius, 0.0f, kMaxOutlineRadius) * 8));
    const int opacity255 = int(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255));
    const auto key = std::make_tuple(pixelSize, codepoint, eighths, opacity255);
    if (auto it = outlines_.find(key); it != outlines_.end()) return it->second;
    const Glyph base = GetGlyph(codepoint, pixelSize);  // a copy: placing the outline may start the atlas over
    if (base.empty) return outlines_.emplace(key, base).first->second;

    int w = 0, h = 0;
    const std::vector<uint8_t> coverage = Rasterize(codepoint, pixelSize, w, h);
    const float r = float(eighths) / 8, alpha = float(opacity255) / 255;
    const int pad = int(std::ceil(r)) + 1;  // the bilinear samples reach half a texel past the ring
    const int ow = w + 2 * pad, oh = h + 2 * pad;
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : float(coverage[size_t(y) * size_t(w) + size_t(x)]) / 255;
    };
    // Each copy samples the glyph bilinearly, as the GPU would at the offset (texel centres on pixel centres);
    // copies of one colour laid over each other leave (1 - a1)(1 - a2)... of what was behind.
    std::vector<uint8_t> outline(size_t(ow) * size_t(oh));
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            float behind = 1;
            for (const Vec2& dir : OutlineRing()) {
                // Bitmap rows run down, the ring's y up: the ring is symmetric, so either way round.
                const float u = float(x - pad) - dir.x * r, v = float(y - pad) - dir.y * r;
                // A copy covers only the pixels inside its quad, the glyph's box: none of its bilinear fringe.
                if (u < -0.5f || v < -0.5f || u > float(w) - 0.5f || v > float(h) - 0.5f) continue;
                const float fu = std::floor(u), fv = std::floor(v);
                const int iu = int(fu), iv = int(fv);
                const float tu = u - fu, tv = v - fv;
                const float a = (at(iu, iv) * (1 - tu) + at(iu + 1, iv) * tu) * (1 - tv) +
                                (at(iu, iv + 1) * (1 - tu) + at(iu + 1, iv + 1) * tu) * tv;
                behind *= 1 - a * alpha;
            }
            outline[size_t(y) * size_t(ow) + size_t(x)] = uint8_t(std::lround((1 - behind) * 255));
        }
    Glyph g = base;
    g.offset = base.offset + Vec2(-float(pad), float(pad));
    g.size = base.size + Vec2(float(2 * pad));
    if (!Place(ow, oh, outline, g.uv)) return GetOutlineGlyph(codepoint, pixelSize, radius, opacity);
    return outlines_.emplace(key, g).first->second;
}

bool Font::Pack(int w, int h, int& x, int& y) {
    const int size = atlas_->width();
    if (w > size || h > size) return false;
    // With 500 of 512 texels used, a glyph 20 wide would end at 520, so it opens a new shelf below
    // the tallest glyph of this one.
    if (shelfX_ + w > size) {  // next shelf
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > size) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void Font::Grow() {
    // Twice the size: the old texels keep their place, so only the uvs of packed glyphs halve.
    const int old = atlas_->width();
    const int size = old * 2;
    std::vector<uint8_t> pixels(size_t(size) * size_t(size), 0);
    for (int row = 0; row < old; ++row)
        std::copy_n(&atlas_->pixels()[size_t(row) * size_t(old)], size_t(old), &pixels[size_t(row) * size_t(size)]);
    atlas_->SetPixels(size, size, std::move(pixels));
    for (auto& [key, g] : glyphs_)
        g.uv *= 0.5f;
    for (auto& [key, g] : outlines_)
        g.uv *= 0.5f;
    // The shelves continue to the right of and below the old area: start a new shelf below everything.
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
}

void Font::StartOver() {
    const int size = atlas_->width();
    atlas_->SetPixels(size, size, std::vector<uint8_t>(size_t(size) * size_t(size), 0));
    glyphs_.clear();
    outlines_.clear();
    shelfX_ = shelfY_ = shelfHeight_ = 0;
    ReserveWhite();
    ++generation_;
}

void Font::ReserveWhite() {
    // 8x8 white texels in the first place of the first shelf; whiteUv() samples well inside it, even after
    // the atlas has grown once in a frame (which halves every uv).
    int x = 0, y = 0;
    Pack(8, 8, x, y);
    auto& pixels = const_cast<std::vector<uint8_t>&>(atlas_->pixels());
    for (int row = 0; row < 8; ++row)
        std::fill_n(&pixels[size_t(y + row) * size_t(atlas_->width()) + size_t(x)], 8, uint8_t(255));
    atlas_->MarkChanged();
}

namespace {
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) { return DataChecks::EndsWith(p, ".ttf"); },
                              [](const std::string& p) { Font::LoadAsset(p); }});
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>&) {
    if (!DataChecks::EndsWith(p, ".ttf")) return false;
    Assets::Load<Font>(p);
    return true;
});
}  // namespace

}  // namespace sky
