#pragma once
// A text label: TrueType glyphs laid out in the object's rectangle, wrapped at word boundaries, aligned by one
// of nine anchors, with an optional outline and drop shadow so it reads over the 3D view. Glyphs are
// rasterised at the size they cover on screen; the layout is kept until the text or its rectangle changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"

namespace sky {

enum class TextAnchor : int32_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
    SKY_TYPE(Text)
public:
    std::string text;            // UTF-8; "\n" breaks lines
    std::shared_ptr<Font> font;  // none: the default font
    int fontSize = 48;           // em size, canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;  // multiple of the font's line height
    bool wrap = true;       // break lines that are wider than the rectangle
    Color outlineColor{0, 0, 0, 1};
    float outlineWidth = 0;  // canvas units; 0 draws no outline
    Color shadowColor{0, 0, 0, 0.5f};
    Vec2 shadowOffset{0, 0};  // canvas units, y up; (0, 0) draws no shadow
    bool bestFit = false;     // shrink below fontSize (not under minSize) until the text fits
    int minSize = 10;         // smallest size best fit goes to, canvas units

    // The size the text is drawn at: fontSize, or less with bestFit (after the last draw or Measure).
    int drawnSize() const { return laidDrawnSize_; }

    // Size of the laid-out text, canvas units (after the last draw or an explicit Measure).
    Vec2 Measure();

    void Draw(UiDrawList& list, float alpha) override;

private:
    struct PlacedGlyph {
        uint32_t codepoint;
        Vec2 lo, hi;  // local quad, canvas units
    };
    struct Line {
        std::vector<std::pair<uint32_t, float>> pens;  // code points and their pen x, canvas units
        float width = 0;
    };
    void Relayout(Font& f);
    // Breaks the text into lines at an em size in canvas units; returns the extent.
    Vec2 BreakLines(Font& f, int size, std::vector<Line>& lines) const;
    void DrawGlyphs(UiDrawList& list, Font& f, Vec2 offset, const Color& c);
    void DrawOutlines(UiDrawList& list, Font& f, const Color& c);
    float PixelsPerUnit() const;
    int PixelSizeFor(int size) const;

    // The layout cache and what it was made for.
    std::vector<PlacedGlyph> glyphs_;
    Vec2 extent_{0, 0};
    std::string laidText_;
    const Font* laidFont_ = nullptr;
    int laidPixelSize_ = 0;
    int laidFontSize_ = 0;
    Vec2 laidRect_{-1, -1};
    TextAnchor laidAlignment_ = TextAnchor::UpperLeft;
    float laidSpacing_ = 0;
    bool laidWrap_ = false;
    bool laidBestFit_ = false;
    int laidMinSize_ = 0;
    int laidDrawnSize_ = 0;
    int drawPixelSize_ = 1;      // glyph pixel size of the drawn size
    float outlineOpacity_ = -1;  // the outline's opacity in the last frame drawn
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace sky
