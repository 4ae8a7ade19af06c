#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/ui/UiModule.h"

namespace sky {

float Canvas::ScaleFor(Vec2 screen) const {
    const float rx = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 1;
    const float ry = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 1;
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space: a screen twice as wide and half as tall as the reference keeps scale 1 at 0.5.
    const float logScale = std::log2(std::max(rx, 1e-6f)) * (1 - m) + std::log2(std::max(ry, 1e-6f)) * m;
    return std::exp2(logScale);
}

// The UI module lays out only the canvases it knows, instead of searching the scene twice a frame.
void Canvas::OnEnable() { UiModule::Of(Engine::Current()).AddCanvas(this); }
void Canvas::OnDisable() {
    if (Engine* e = Engine::CurrentOrNull()) UiModule::Of(*e).RemoveCanvas(this);
}
void Canvas::OnDestroy() { OnDisable(); }

SKY_REGISTER(Canvas) {
    t.Field("referenceResolution", &Canvas::referenceResolution);
    t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace sky
