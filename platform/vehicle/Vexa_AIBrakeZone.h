#pragma once
// A trigger volume on the track that caps the speed of AI drivers inside it.
#include "platform/core/Component.h"

namespace sky {

class Vexa_AIBrakeZone : public Component {
    SKY_TYPE(Vexa_AIBrakeZone)
public:
    float targetSpeed = 50;  // speed cap while inside, km/h
};

}  // namespace sky
