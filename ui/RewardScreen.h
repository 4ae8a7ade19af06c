#pragma once
// The screen the win panel hands over to: the level reward offer. The shop's reward view is one; the menu
// holds it by this type so the menus stay below the shop.
#include "platform/core/Component.h"

namespace Olvex {

class RewardScreen : public sky::Component {
    SKY_TYPE(RewardScreen)
public:
    // Fills the screen for the level just won and shows it.
    virtual void Init() = 0;
};

}  // namespace Olvex
