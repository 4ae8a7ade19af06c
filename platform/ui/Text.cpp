#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Register.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMesh.h"

namespace sky {

// Bad input never fails: a stray or cut-off byte gives U+FFFD and the scan moves on one byte, so
// it finds the next valid character again.
std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= s.size())) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: five, four or three for sequences of
        // two, three or four bytes. C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((c >> 6) != 2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? size_t(extra) + 1 : 1;
    }
    return out;
}

float Text::PixelsPerUnit() const {
    const RectTransform* rt = rectTransform();
    // Screen pixels per local unit along the rectangle's y axis (canvas scale times any object scale).
    return rt && rt->laidOut() ? glm::length(Vec2(rt->localToScreen()[1])) : 1.0f;
}

// At 1.5 pixels per unit, size 30 asks for 45 pixels. The upper limit can make glyphs coarser but
// not smaller on screen, since callers scale by size / pixels.
int Text::PixelSizeFor(int size) const {
    return std::clamp(int(std::lround(float(size) * PixelsPerUnit())), 1, Font::kMaxPixelSize);
}

// With bestFit on, this is the extent at the reduced size.
Vec2 Text::Measure() {
    Relayout(font ? *font : *Font::Default());
    return extent_;
}

Vec2 Text::BreakLines(Font& f, int size, std::vector<Line>& lines) const {
    const RectTransform* rt = rectTransform();
    const float maxWidth = rt ? rt->rect().width : 0;
    const int px = PixelSizeFor(size);
    const float k = float(size) / float(px);  // canvas units per glyph pixel
    lines.assign(1, Line{});
    uint32_t prev = 0;
    size_t lastSpace = SIZE_MAX;  // index in the current line's pens of its last space
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp == '\n') {
            lines.emplace_back();
            prev = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        Line* line = &lines.back();
        float pen = line->width + (prev ? f.Kerning(px, prev, cp) * k : 0);
        const float advance = f.Advance(cp, px) * k;
        if (wrap && cp != ' ' && pen + advance > maxWidth + 0.01f && !line->pens.empty()) {
            // Move the current word to a new line (or, for a single over-long word, break it here).
            Line next;
            if (lastSpace != SIZE_MAX) {
                const float start = lastSpace + 1 < line->pens.size() ? line->pens[lastSpace + 1].second : pen;
                for (size_t i = lastSpace + 1; i < line->pens.size(); ++i)
                    next.pens.push_back({line->pens[i].first, line->pens[i].second - start});
                next.width = pen - start;
                line->pens.resize(lastSpace);  // the space itself goes
                line->width =
                    line->pens.empty() ? 0 : line->pens.back().second + f.Advance(line->pens.back().first, px) * k;
            }
            lines.push_back(std::move(next));
            line = &lines.back();
            pen = line->width;
            lastSpace = SIZE_MAX;
        }
        if (cp == ' ') lastSpace = line->pens.size();
        line->pens.push_back({cp, pen});
        line->width = pen + advance;
        prev = cp;
    }
    float widest = 0;
    for (auto& l : lines)
        widest = std::max(widest, l.width);
    const float height =
        (f.Ascent(px) - f.Descent(px)) * k + f.LineHeight(px) * k * lineSpacing * float(lines.size() - 1);
    return {widest, height};
}

void Text::Relayout(Font& f) {
    const RectTransform* rt = rectTransform();
    const UiRect r = rt ? rt->rect() : UiRect{};
    const Vec2 rectSize(r.width, r.height);
    const int px = PixelSizeFor(fontSize);
    // Compares every input of the last layout, the pixel size included, so a canvas rescale also
    // triggers a new one. A new setting that affects placement must be added both here and to the
    // stored copies below, or changing it would leave old glyphs on screen.
    if (laidFont_ == &f && laidPixelSize_ == px && laidFontSize_ == fontSize && laidText_ == text &&
        laidRect_ == rectSize && laidAlignment_ == alignment && laidSpacing_ == lineSpacing && laidWrap_ == wrap &&
        laidBestFit_ == bestFit && laidMinSize_ == minSize)
        return;
    laidFont_ = &f;
    laidPixelSize_ = px;
    laidFontSize_ = fontSize;
    laidText_ = text;
    laidRect_ = rectSize;
    laidAlignment_ = alignment;
    laidSpacing_ = lineSpacing;
    laidWrap_ = wrap;
    laidBestFit_ = bestFit;
    laidMinSize_ = minSize;
    glyphs_.clear();

    std::vector<Line> lines;
    int size = fontSize;
    extent_ = BreakLines(f, size, lines);
    // Half a unit of slack keeps rounding from shrinking text that fits.
    if (bestFit && (extent_.x > r.width + 0.5f || extent_.y > r.height + 0.5f)) {
        // The largest size that fits, by halving the range of sizes (metrics only, nothing rasterised).
        int lo = std::min(minSize, fontSize), hi = fontSize - 1;
        while (lo < hi) {
            // Rounds up so that lo = mid makes progress: with lo 10 and hi 11, rounding down would
            // test 10 forever once it fits.
            const int mid = (lo + hi + 1) / 2;
            const Vec2 e = BreakLines(f, mid, lines);
            if (e.x <= r.width + 0.5f && e.y <= r.height + 0.5f) lo = mid;
            else hi = mid - 1;
        }
        size = lo;
        // The last size tried may not be the one chosen, so the lines are broken again. If even
        // the smallest size is too big, it is used anyway and overflows.
        extent_ = BreakLines(f, size, lines);
    }
    laidDrawnSize_ = size;
    const int drawPx = PixelSizeFor(size);
    drawPixelSize_ = drawPx;
    const float k = float(size) / float(drawPx);

    const float lineHeight = f.LineHeight(drawPx) * k * lineSpacing;
    const float ascent = f.Ascent(drawPx) * k;
    // The alignment counts along rows of three: 5 gives column 2 and row 1, so right and middle.
    const int column = int(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float height = extent_.y;
    // The top of the text block, with y pointing up. In a rectangle from -50 to 50, text 40 high
    // and centred starts at 20 and ends at -20.
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + height) / 2 : r.y + height;
    float baseline = top - ascent;
    for (auto& l : lines) {
        const float left = column == 0 ? r.x : column == 1 ? r.x + (r.width - l.width) / 2 : r.x + r.width - l.width;
        for (auto& [cp, pen] : l.pens) {
            const Font::Glyph& g = f.GetGlyph(cp, drawPx);
            // Nothing to draw, but the advance is already in the later pens.
            if (g.empty) continue;
            const Vec2 topLeft(left + pen + g.offset.x * k, baseline + g.offset.y * k);
            glyphs_.push_back({cp, {topLeft.x, topLeft.y - g.size.y * k}, {topLeft.x + g.size.x * k, topLeft.y}});
        }
        baseline -= lineHeight;
    }
}

void Text::DrawGlyphs(UiDrawList& list, Font& f, Vec2 offset, const Color& c) {
    const RectTransform& rt = *rectTransform();
    const Texture* atlas = f.atlas().get();
    for (const PlacedGlyph& pg : glyphs_) {
        // Looked up at draw time: the atlas may have grown (moving uvs) since the layout.
        const Font::Glyph& g = f.GetGlyph(pg.codepoint, drawPixelSize_);
        // The v coordinates are swapped because texture rows run downwards while local y points
        // up.
        AddLocalQuad(list, rt, atlas, pg.lo + offset, pg.hi + offset, {g.uv.x, g.uv.w}, {g.uv.z, g.uv.y}, c);
    }
}

void Text::DrawOutlines(UiDrawList& list, Font& f, const Color& c) {
    // The outline is the glyphs drawn at eight points of a ring around them; each glyph's outline bitmap
    // holds the eight laid over each other, so it is one quad per glyph instead of eight over the whole text
    // (on a software rasterizer the big labels' outlines were a tenth of a race frame).
    const RectTransform& rt = *rectTransform();
    const Texture* atlas = f.atlas().get();
    const float unitsPerPixel = float(laidDrawnSize_) / float(drawPixelSize_);
    const float radius = outlineWidth / unitsPerPixel;
    const Color opaque{c.r, c.g, c.b, 1};  // the bitmap holds the opacity
    for (const PlacedGlyph& pg : glyphs_) {
        const float glyphWidth = f.GetGlyph(pg.codepoint, drawPixelSize_).size.x;
        const Font::Glyph& o = f.GetOutlineGlyph(pg.codepoint, drawPixelSize_, radius, c.a);
        const float margin = (o.size.x - glyphWidth) * 0.5f * unitsPerPixel;
        AddLocalQuad(list, rt, atlas, pg.lo - Vec2(margin), pg.hi + Vec2(margin), {o.uv.x, o.uv.w}, {o.uv.z, o.uv.y},
                     opaque);
    }
}

void Text::Draw(UiDrawList& list, float alpha) {
    if (text.empty() || !rectTransform()) return;
    Font& f = font ? *font : *Font::Default();
    const uint32_t generation = f.atlasGeneration();
    Relayout(f);
    list.NoteWhiteTexel(f.atlas().get(), f.whiteUv());
    if (shadowOffset != Vec2(0, 0)) DrawGlyphs(list, f, shadowOffset, Modulated(shadowColor, alpha));
    if (outlineWidth > 0) {
        const Color oc = Modulated(outlineColor, alpha);
        // The outline glyphs are made for one opacity: while it changes from frame to frame (a fade) the
        // eight copies are drawn instead of a bitmap per step.
        if (oc.a == outlineOpacity_) {
            DrawOutlines(list, f, oc);
        } else {
            for (const Vec2& dir : Font::OutlineRing())
                DrawGlyphs(list, f, dir * outlineWidth, oc);
        }
        outlineOpacity_ = oc.a;
    }
    DrawGlyphs(list, f, {0, 0}, Modulated(color, alpha));
    // The atlas started over while drawing: this frame's earlier quads point at lost places. Rare; the next
    // frame draws right, so only mark the layout stale.
    if (f.atlasGeneration() != generation) laidFont_ = nullptr;
}

SKY_REGISTER(Text) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("font", &Text::font);
    t.Field("fontSize", &Text::fontSize);
    t.Field("alignment", &Text::alignment);
    t.Field("lineSpacing", &Text::lineSpacing);
    t.Field("wrap", &Text::wrap);
    t.Field("outlineColor", &Text::outlineColor);
    t.Field("outlineWidth", &Text::outlineWidth);
    t.Field("shadowColor", &Text::shadowColor);
    t.Field("shadowOffset", &Text::shadowOffset);
    t.Field("bestFit", &Text::bestFit);
    t.Field("minSize", &Text::minSize);
}

}  // namespace sky
