// Places UI-space particle emitters at their laid-out UI rectangle. It lives with the UI because the render
// module is built below the UI and knows no UI rectangles.
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"

namespace sky {

namespace {

bool PlaceOnRect(const GameObject& object, Mat4& localToScreen) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    if (!rt || !rt->laidOut()) return false;
    localToScreen = rt->localToScreen();
    return true;
}

[[maybe_unused]] const bool installed = (ParticleSystem::SetUiPlacement(&PlaceOnRect), true);

}  // namespace

}  // namespace sky
