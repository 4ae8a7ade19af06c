#pragma once
// Drawing helpers shared by the graphics: quads given in a rectangle's local space (canvas units, relative to
// its pivot), placed on screen through its layout.
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/RectTransform.h"

namespace sky {

class Texture;

// An axis-aligned local rectangle lo..hi with the uvs of its bottom-left and top-right corners.
inline void AddLocalQuad(UiDrawList& list, const RectTransform& rt, const Texture* texture, Vec2 lo, Vec2 hi, Vec2 uvLo,
                         Vec2 uvHi, const Color& color) {
    if (hi.x <= lo.x || hi.y <= lo.y || color.a <= 0) return;
    const Vec2 corners[4] = {rt.LocalToScreen(lo), rt.LocalToScreen({hi.x, lo.y}), rt.LocalToScreen(hi),
                             rt.LocalToScreen({lo.x, hi.y})};
    const Vec2 uvs[4] = {uvLo, {uvHi.x, uvLo.y}, uvHi, {uvLo.x, uvHi.y}};
    list.AddQuad(texture, rt.clip(), corners, uvs, color);
}

}  // namespace sky
