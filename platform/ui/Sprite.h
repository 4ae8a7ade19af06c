#pragma once
// A picture for the UI: a rectangle of a texture plus, for nine-slice panels, the widths of its fixed borders.
// Loaded from an image under assets/ (the whole picture, no borders) or from a small sprite file:
//   {"texture": "ui/rounded.png", "rect": [x, y, w, h], "border": [left, bottom, right, top]}
// with rect and border in texture pixels (rect from the picture's top-left corner; both optional).
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"
#include "platform/ui/SpriteHull.h"

namespace sky {

class Sprite final : public Asset {
public:
    std::shared_ptr<Texture> texture;
    Vec4 rect{0, 0, 0, 0};    // x, y from the top-left, width, height; texture pixels
    Vec4 border{0, 0, 0, 0};  // left, bottom, right, top; texture pixels kept unstretched by sliced images

    // Throws std::runtime_error on a missing or bad file.
    static std::shared_ptr<Sprite> LoadAsset(const std::string& relativePath);
    // The whole texture, or a part of it, made in code.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Vec4 rect = {0, 0, 0, 0},
                                          Vec4 border = {0, 0, 0, 0});

    Vec2 size() const { return {rect.z, rect.w}; }  // native size, pixels (= canvas units)
    bool hasBorder() const { return border != Vec4(0, 0, 0, 0); }
    // Texture coordinate of a point given in sprite pixels from its bottom-left corner.
    Vec2 Uv(Vec2 spritePixels) const;
    // The picture's visible parts, worked out when first asked for and again after the picture changes.
    const SpriteHull& hull() const;

private:
    mutable SpriteHull hull_;
    mutable uint64_t hullTexture_ = 0;  // the texture's id and version the hull was made for; 0: none yet
    mutable uint32_t hullVersion_ = 0;
};

}  // namespace sky
