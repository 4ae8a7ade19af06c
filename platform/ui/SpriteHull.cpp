#include "platform/ui/SpriteHull.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Sprite.h"

namespace sky {
namespace {

// Whether any texel of the picture's rectangle [x0, x1) x [y0, y1) (texels from the top-left) is visible.
bool AnyVisible(const Texture& t, const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1) {
    const int stride = t.bytesPerTexel(), alpha = t.format() == Texture::Format::Coverage8 ? 0 : 3;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (px[(size_t(y) * size_t(t.width()) + size_t(x)) * size_t(stride) + size_t(alpha)] > 0) return true;
    return false;
}

}  // namespace

SpriteHull SpriteHull::Of(const Sprite& sprite) {
    SpriteHull hull;
    const Texture* t = sprite.texture.get();
    if (!t || t->width() <= 0 || t->height() <= 0) return hull;
    // The sprite's texels, from the picture's top-left corner.
    const int left = std::max(0, int(std::floor(sprite.rect.x))), top = std::max(0, int(std::floor(sprite.rect.y)));
    const int right = std::min(t->width(), int(std::ceil(sprite.rect.x + sprite.rect.z)));
    const int bottom = std::min(t->height(), int(std::ceil(sprite.rect.y + sprite.rect.w)));
    if (right <= left || bottom <= top) return hull;
    const std::vector<uint8_t>& px = t->pixels();
    const int w = right - left, h = bottom - top;
    const int nx = (w + kCell - 1) / kCell, ny = (h + kCell - 1) / kCell;
    std::vector<Rect> open;  // the last row's runs, still growing upward
    std::vector<Rect> row;
    int kept = 0;
    for (int cy = 0; cy < ny; ++cy) {  // rows of cells from the sprite's bottom
        const int syLo = cy * kCell, syHi = std::min(h, syLo + kCell);
        // Sprite pixel rows count up from the bottom, texture rows down from the top; a texel of margin.
        const int ty0 = std::max(top, bottom - syHi - 1), ty1 = std::min(bottom, bottom - syLo + 1);
        row.clear();
        for (int cx = 0; cx < nx; ++cx) {
            const int sxLo = cx * kCell, sxHi = std::min(w, sxLo + kCell);
            const int tx0 = std::max(left, left + sxLo - 1), tx1 = std::min(right, left + sxHi + 1);
            if (!AnyVisible(*t, px, tx0, ty0, tx1, ty1)) continue;
            kept += (sxHi - sxLo) * (syHi - syLo);
            const Vec2 lo{float(sxLo), float(syLo)}, hi{float(sxHi), float(syHi)};
            if (!row.empty() && row.back().hi.x == lo.x) row.back().hi.x = hi.x;
            else row.push_back({lo, hi});
        }
        const bool sameRuns = row.size() == open.size() &&
                              std::equal(row.begin(), row.end(), open.begin(), [](const Rect& a, const Rect& b) {
                                  return a.lo.x == b.lo.x && a.hi.x == b.hi.x;
                              });
        if (sameRuns) {
            for (Rect& r : open)
                r.hi.y = float(syHi);
            continue;
        }
        hull.rects.insert(hull.rects.end(), open.begin(), open.end());
        open = row;
    }
    hull.rects.insert(hull.rects.end(), open.begin(), open.end());
    // The pixels stay: the picture is uploaded in this frame, which lets them go (or the next scene's
    // preparation does, if it was on the GPU already).
    hull.coveredShare = float(kept) / float(w * h);
    if (hull.coveredShare > kMostCovered) hull.rects.clear();
    return hull;
}

}  // namespace sky
