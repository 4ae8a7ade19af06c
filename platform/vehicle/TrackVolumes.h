#pragma once
// The boxes a road's volumes are made of, placed from its cross-sections: the "Road" triggers a car is inside
// while it is over the road (overlapping, so a car never falls between two), and the fall-off boxes under and
// beside the road with one wide box under the whole track. A fall-off box never reaches another stretch of the
// same road (a lower part of the track under a bridge or beside a hill): where one would, it is cut down.
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class TrackRoad;

struct TrackBox {
    Vec3 centre{0};             // world, metres
    Quat rotation{1, 0, 0, 0};  // the box's axes: x across, y up, z along the road
    Vec3 size{1, 1, 1};         // full edge lengths, metres
    // p inside the box grown by `margin` on every side.
    bool Contains(const Vec3& p, float margin = 0) const;
};

struct TrackFallOffShape {
    float gap = 4;         // the boxes' tops sit this far below the road's lowest edge (and its slab), metres
    float reach = 40;      // they reach this far out beside the road's edges, metres
    float depth = 30;      // their height, metres
    float length = 32;     // road length one box covers, metres
    float catchDrop = 60;  // the wide box under the whole track sits this far below its lowest point, metres
};

class TrackVolumes {
public:
    // Road triggers: each covers about `length` metres of road, from `below` under the surface to `height`
    // above it, a metre wider than the road; neighbours overlap.
    static std::vector<TrackBox> RoadTriggers(const TrackRoad& road, float length = 8, float height = 4,
                                              float below = 1);
    // Fall-off boxes under and beside the road, kept clear of every other stretch of it.
    static std::vector<TrackBox> FallOff(const TrackRoad& road, const TrackFallOffShape& shape);
    // One flat box under everything, far wider than the track.
    static TrackBox CatchBelow(const TrackRoad& road, const TrackFallOffShape& shape);
    // Points where a car on the road may be: both edges and the centre of every section, and the same raised
    // by a car's height. The fall-off boxes keep clear of them.
    static std::vector<Vec3> DrivingPoints(const TrackRoad& road, int fromSection = 0, int toSection = -1);
};

}  // namespace sky
