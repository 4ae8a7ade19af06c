#pragma once
// Clips the drawing and the hit testing of everything below this object to its rectangle on screen (the
// viewport of a scroll view). Nested masks clip to their overlap.
#include "platform/core/Component.h"

namespace sky {

class RectMask final : public Component {
    SKY_TYPE(RectMask)
};

}  // namespace sky
