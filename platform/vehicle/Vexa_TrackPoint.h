#pragma once
// A point of the track that AI drivers head for, in order. The game's waypoint component derives from it and
// turns it into a checkpoint.
#include "platform/core/Component.h"

namespace sky {

class Vexa_TrackPoint : public Component {
    SKY_TYPE(Vexa_TrackPoint)
public:
    int32_t order = 0;  // 1-based position in the track, numbered by the WaypointContainer at its creation
};

}  // namespace sky
