#pragma once
// A picture in a rectangle: a sprite (or plain colour without one), stretched, nine-sliced (fixed corners and
// edges, for rounded panels and buttons) or partly filled (progress bars), tinted by its colour.
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace sky {

class Image final : public Graphic {
    SKY_TYPE(Image)
public:
    enum class ImageType : int32_t { Simple, Sliced, Filled };
    enum class FillMethod : int32_t { Horizontal, Vertical };

    std::shared_ptr<Sprite> sprite;  // none: a plain rectangle of the colour
    ImageType imageType = ImageType::Simple;
    bool preserveAspect = false;  // Simple: fit the sprite inside the rectangle, keeping its shape
    bool fillCenter = true;       // Sliced: draw the middle piece
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;    // Filled: 0 from the left / bottom, 1 from the right / top
    float fillAmount = 1;  // Filled: part shown, 0..1

    // Sizes the rectangle to the sprite's pixel size (1 pixel = 1 canvas unit).
    void SetNativeSize();

    void Draw(UiDrawList& list, float alpha) override;

private:
    void DrawSimple(UiDrawList& list, const RectTransform& rt, const Color& c);
    void DrawSliced(UiDrawList& list, const RectTransform& rt, const Color& c);
    void DrawFilled(UiDrawList& list, const RectTransform& rt, const Color& c);
};

}  // namespace sky
