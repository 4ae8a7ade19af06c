#pragma once
// The UI placement of an object: a rectangle set by anchors in the parent's rectangle, a size and a pivot.
// The object's Transform still carries the rotation and scale, and its local position's x and y are the
// pivot's offset from the anchor point (the anchored position): a tween that moves a UI object's local
// position moves it on screen, and a resized screen keeps every offset. Units are canvas units (pixels of
// the 1080x1920 reference screen); y points up.
//
// The UI module lays the rectangles out every frame (and on demand); the results below are read-only.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/UiDrawList.h"

namespace sky {

class Canvas;

// A rectangle: its bottom-left corner and size.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

class RectTransform final : public Component {
    SKY_TYPE(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};  // bottom-left anchor, fraction of the parent's rectangle
    Vec2 anchorMax{0.5f, 0.5f};  // top-right anchor; equal anchors give a fixed size
    Vec2 pivot{0.5f, 0.5f};      // point of the rectangle placed at the anchored position, fraction of its size
    Vec2 sizeDelta{100, 100};    // size beyond the anchors' span, canvas units (the size for equal anchors)

    // The pivot's offset from the anchor point: the transform's local x and y.
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    // Sets the size as seen on screen, whatever the anchors (adjusts sizeDelta).
    void SetSizeWithCurrentAnchors(Vec2 size);

    // ---- Layout results, as of the last layout --------------------------------------------------------------
    // Headless the UI module lays the canvases out only when something reads a result: a read finds the
    // layout done first (a frame's first read lays them out as they are then).
    // The rectangle in this object's own space, relative to its pivot.
    const UiRect& rect() const {
        CatchUp();
        return rect_;
    }
    // The four corners in window pixels (origin bottom-left): bottom-left, bottom-right, top-right, top-left.
    const Vec2 (&screenCorners() const)[4] {
        CatchUp();
        return corners_;
    }
    // The smallest screen rectangle holding the corners, pixels.
    UiRect screenRect() const;
    // Local point (relative to the pivot, canvas units) to window pixels, and back.
    Vec2 LocalToScreen(Vec2 local) const;
    Vec2 ScreenToLocal(Vec2 screen) const;
    // Where drawing and hit tests of this object are clipped (scroll views), window pixels.
    const UiClipRect& clip() const {
        CatchUp();
        return clip_;
    }
    Canvas* canvas() const {
        CatchUp();
        return canvas_;
    }
    // Laid out in the last pass (false for inactive objects or objects under no canvas).
    bool laidOut() const {
        CatchUp();
        return laidOut_;
    }
    const Mat4& localToScreen() const {
        CatchUp();
        return toScreen_;
    }

    // Called by the layout: places this rectangle inside the parent's.
    void Layout(const UiRect& parentRect, const Mat4& parentToScreen, const UiClipRect& clip, Canvas* canvas);
    void MarkNotLaidOut() { laidOut_ = false; }

private:
    friend class UiModule;
    // UI modules whose layout is owed (headless, none since their frame began): while there are none, a read
    // costs one test.
    static inline int owedLayouts_ = 0;
    void CatchUp() const {
        if (owedLayouts_ > 0) LayOutOwed();
    }
    void LayOutOwed() const;

    UiRect rect_;
    Vec2 corners_[4]{};
    Mat4 toScreen_{1.0f};
    UiClipRect clip_;
    Canvas* canvas_ = nullptr;
    bool laidOut_ = false;
};

}  // namespace sky
