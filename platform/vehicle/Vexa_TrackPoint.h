#pragma once
// A point of the track that AI drivers head for, in order. The game's waypoint component derives from it and
// turns it into a checkpoint. Its position is the centre of the road surface there; the shape fields below let
// one point make the road narrower or wider, move it sideways, tilt it or give it walls (TrackBuilder reads
// them).
#include "platform/core/Component.h"

namespace sky {

class Vexa_TrackPoint : public Component {
    SKY_TYPE(Vexa_TrackPoint)
public:
    int32_t order = 0;   // 1-based position in the track, numbered by the WaypointContainer at its creation
    float width = 0;     // road width here, metres; 0: the container's roadWidth
    float bank = 0;      // tilt here on top of the track's banking, degrees; positive lowers the right edge
    int32_t walls = -1;  // walls from here to the next point: 0 none, 1 left, 2 right, 3 both; -1 the track's
    float shift = 0;     // the road's centre passes this far right of the point, metres (negative: left); a wide
                         // corner shifted to its inside leaves room to cut inside this point's checkpoint
};

}  // namespace sky
