#pragma once
// Arranges the active children of its object in a column, a row or a grid (the cells of a shop list), from
// the top-left corner in sibling order, and can grow its own rectangle to hold them all (a scroll view's
// content). Applied by the layout before the children are placed.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sky {

class RectTransform;

class LayoutGroup final : public Component {
    SKY_TYPE(LayoutGroup)
public:
    enum class Mode : int32_t { Vertical, Horizontal, Grid };

    Mode mode = Mode::Vertical;
    Vec4 padding{0, 0, 0, 0};      // left, right, top, bottom; canvas units
    Vec2 spacing{0, 0};            // between cells: x across, y down; canvas units
    Vec2 cellSize{100, 100};       // Grid: every cell's size
    int constraintCount = 0;       // Grid: cells per row (0: as many as fit)
    bool controlChildSize = true;  // Vertical/Horizontal: children take the full width/height across the flow
    bool fitContent = false;       // grow this rectangle along the flow (grid: its height) to hold the children

    // Places the children (and sizes this object if fitContent); `self` is this object's rectangle.
    void Arrange(RectTransform& self);
};

}  // namespace sky
