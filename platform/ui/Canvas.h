#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the 3D view. It is laid out over the whole screen
// at a scale taken from a reference resolution (1080x1920 portrait), so the same layout fits every phone:
// the scale blends (geometrically) between fitting the width and fitting the height by matchWidthOrHeight.
// Canvases draw in sortingOrder (then scene order); within one, children draw after (over) their parents.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sky {

class Canvas final : public Component {
    SKY_TYPE(Canvas)
public:
    Vec2 referenceResolution{1080, 1920};  // canvas units of the reference screen
    float matchWidthOrHeight = 0.5f;       // 0 fits the width, 1 the height
    int sortingOrder = 0;                  // higher draws later (on top)

    // Window pixels per canvas unit for a screen of the given pixel size.
    float ScaleFor(Vec2 screenPixels) const;
    // As of the last layout.
    float scaleFactor() const { return scale_; }
    Vec2 size() const { return size_; }  // canvas units

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetLaidOut(float scale, Vec2 size) {
        scale_ = scale;
        size_ = size;
    }

private:
    float scale_ = 1;
    Vec2 size_{1080, 1920};
};

}  // namespace sky
