/*
 * Gives each graphic a rectangle when it awakes and works out its drawing colour. The base colour
 * is multiplied by the state tint, channel by channel, and Modulated() also applies the fade of
 * the groups above.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/ui/RectTransform.h"

namespace sky {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b, color.a * stateTint_.a};
}

Color Graphic::Modulated(const Color& c, float alpha) const {
    // Alpha 0.8 with a tint alpha of 0.5 under a fade of 0.5 comes out as 0.2.
    return {c.r * stateTint_.r, c.g * stateTint_.g, c.b * stateTint_.b, c.a * stateTint_.a * alpha};
}

SKY_REGISTER(Graphic) {
    t.Field("color", &Graphic::color);
    t.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace sky
