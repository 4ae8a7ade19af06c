#pragma once
// The start-turbo gauge that the player taps before "GO!".
#include "platform/core/Component.h"

class TurboGaugeTapper : public sky::Component {
    SKY_TYPE(TurboGaugeTapper)
};
