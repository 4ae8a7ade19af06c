/*
 * Places the active children one after another from the top-left corner and adds up the length
 * they take. Arrange() reads this object's own rectangle, so that must be laid out first; the
 * children's anchors, sizes and positions are then written through Place(), ready for their own
 * layout. With fitContent the total, paddings included, becomes this rectangle's new size along
 * the flow.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace sky {
namespace {

// Puts a child's rectangle with its top-left corner at (x, -y) from this rectangle's top-left corner.
void Place(RectTransform& child, float x, float y, float w, float h) {
    // Both anchors sit on the parent's top-left corner (y runs up), so sizeDelta is the child's
    // whole size.
    child.anchorMin = child.anchorMax = Vec2(0, 1);
    child.sizeDelta = Vec2(w, h);
    // The position is that of the pivot: a 100x40 child with a centred pivot placed at x 10, y 20
    // goes to (60, -40).
    const Vec2 at(x + child.pivot.x * w, -(y + (1 - child.pivot.y) * h));
    // Only a real move touches the transform: every frame re-arranges, and moved transforms cost others work.
    if (child.anchoredPosition() != at) child.SetAnchoredPosition(at);
}

}  // namespace

void LayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> cells;
    for (Transform* t : transform()->children())
        if (t->gameObject()->activeSelf())
            if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) cells.push_back(rt);

    const float left = padding.x, right = padding.y, top = padding.z, bottom = padding.w;
    const UiRect r = self.rect();
    float used = 0;  // extent along the flow, paddings included
    if (mode == Mode::Vertical) {
        float y = top;
        for (RectTransform* c : cells) {
            const float w = controlChildSize ? r.width - left - right : c->sizeDelta.x;
            const float h = c->sizeDelta.y;
            Place(*c, left, y, w, h);
            y += h + spacing.y;
        }
        // The loop adds spacing after the last cell too, so one is taken back. Two cells 40 high
        // with top 10, bottom 10 and spacing 5 leave y at 100, and used is 95 + 10 = 105.
        used = (cells.empty() ? top : y - spacing.y) + bottom;
    } else if (mode == Mode::Horizontal) {
        float x = left;
        for (RectTransform* c : cells) {
            const float h = controlChildSize ? r.height - top - bottom : c->sizeDelta.y;
            Place(*c, x, top, c->sizeDelta.x, h);
            x += c->sizeDelta.x + spacing.x;
        }
        used = (cells.empty() ? left : x - spacing.x) + right;
    } else {
        int columns = constraintCount;
        if (columns <= 0) {
            // n cells need only n - 1 gaps, hence the extra spacing: 320 units with cells of 100
            // and gaps of 10 give 330 / 110 = 3 columns.
            const float room = r.width - left - right + spacing.x;
            // At least one column, however narrow the room, as the code below divides by it.
            columns = std::max(1, int(std::floor(room / std::max(1.0f, cellSize.x + spacing.x))));
        }
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = int(i) % columns, row = int(i) / columns;
            Place(*cells[i], left + float(col) * (cellSize.x + spacing.x), top + float(row) * (cellSize.y + spacing.y),
                  cellSize.x, cellSize.y);
        }
        // Rounds up, so a part-filled last row counts: 7 cells in 3 columns make 3 rows.
        const int rows = int((cells.size() + size_t(columns) - 1) / size_t(columns));
        used = top + bottom + (rows > 0 ? float(rows) * cellSize.y + float(rows - 1) * spacing.y : 0);
    }
    if (!fitContent) return;
    // The size across the flow is passed back as it was, so only the flow direction changes.
    if (mode == Mode::Horizontal) self.SetSizeWithCurrentAnchors({used, r.height});
    else self.SetSizeWithCurrentAnchors({r.width, used});
}

SKY_REGISTER(LayoutGroup) {
    t.Field("mode", &LayoutGroup::mode);
    t.Field("padding", &LayoutGroup::padding);
    t.Field("spacing", &LayoutGroup::spacing);
    t.Field("cellSize", &LayoutGroup::cellSize);
    t.Field("constraintCount", &LayoutGroup::constraintCount);
    t.Field("controlChildSize", &LayoutGroup::controlChildSize);
    t.Field("fitContent", &LayoutGroup::fitContent);
}

}  // namespace sky
