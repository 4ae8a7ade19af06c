#pragma once
// The parts of a sprite's picture that hold a visible texel, as a few rectangles: a mostly see-through picture
// (a steering wheel's ring and spokes) drawn as these instead of one quad looks the same, since a texel of
// alpha 0 blends to nothing, and a software rasterizer skips blending the see-through rest, which for the
// race's steering wheel was a fifth of the UI's pixels.
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Sprite;

class SpriteHull {
public:
    struct Rect {
        Vec2 lo, hi;  // sprite pixels from its bottom-left corner, as Sprite::Uv takes them
    };
    static constexpr int kCell = 16;              // texels a side of the cells the picture is cut into
    static constexpr float kMostCovered = 0.75f;  // past this share of the picture, one quad is cheaper

    // Cuts the sprite's picture into cells and keeps those with a texel of alpha above 0 within a texel of
    // them (bilinear filtering reads that far), as runs along each row, and runs alike in rows above one
    // another as one taller rectangle. No rectangles when they would cover most of the picture.
    static SpriteHull Of(const Sprite& sprite);

    std::vector<Rect> rects;  // empty: draw the whole picture
    float coveredShare = 1;   // of the picture's area, by the cells kept
};

}  // namespace sky
