#pragma once
// Something the UI draws in an object's rectangle (an image or a text). Its colour tints it; buttons add a
// transient tint of their own for the pressed and disabled looks, without touching `color`. Graphics with
// raycastTarget are what the pointer hits; a disabled graphic neither draws nor is hit.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace sky {

class RectTransform;

class Graphic : public Component {
    SKY_TYPE(Graphic)
public:
    Color color;                // tint, straight alpha
    bool raycastTarget = true;  // the pointer can hit it

    // The rectangle the graphic fills (added on creation if the object has none).
    RectTransform* rectTransform() const;
    // Tint applied on top of color by a button's look (1 = none).
    void SetStateTint(const Color& tint) { stateTint_ = tint; }
    Color drawColor() const;

    // Appends this graphic's triangles to the list; `alpha` is the product of the groups above it.
    virtual void Draw(UiDrawList& list, float alpha) = 0;

    void Awake() override;

protected:
    Color Modulated(const Color& c, float alpha) const;

private:
    Color stateTint_;
};

}  // namespace sky
