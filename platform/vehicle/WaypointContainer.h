#pragma once
// The track's ordered waypoints, from start to finish (exactly one per track scene). At its creation step it
// numbers them: the waypoint at list index i gets order i + 1.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_TrackPoint.h"

namespace sky {

class WaypointContainer : public Component {
    SKY_TYPE(WaypointContainer)
public:
    void Awake() override;

    // The scene's container (the first found), null if there is none.
    static WaypointContainer* Find();

    // Numbers the waypoints 1..N in list order (the creation step does this; call again after editing the list).
    void Renumber();
    int count() const { return int(waypoints.size()); }
    // Position of the waypoint at a list index, clamped to the list; the container's own position if empty.
    Vec3 PositionAt(int index) const;

    std::vector<Ref<Vexa_TrackPoint>> waypoints;  // start to finish
    float roadWidth = 25;                         // road width, world units
    float aiPace = 1;  // the AI drivers' top and corner speeds on this track, times their own (a level's difficulty)
};

}  // namespace sky
