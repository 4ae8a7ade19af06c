#include "platform/vehicle/WaypointContainer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"

namespace sky {

SKY_REGISTER(WaypointContainer) {
    t.Order(-100);  // numbered before anything starts
    t.Field("waypoints", &WaypointContainer::waypoints);
    t.Field("roadWidth", &WaypointContainer::roadWidth);
    t.Field("aiPace", &WaypointContainer::aiPace);
}

void WaypointContainer::Awake() { Renumber(); }

void WaypointContainer::Renumber() {
    // An empty entry still uses up its number: with the second of three empty, the others get 1
    // and 3.
    for (size_t i = 0; i < waypoints.size(); ++i)
        if (Vexa_TrackPoint* w = waypoints[i].get()) w->order = int32_t(i + 1);
}

WaypointContainer* WaypointContainer::Find() { return FindObjectOfType<WaypointContainer>(); }

Vec3 WaypointContainer::PositionAt(int index) const {
    if (waypoints.empty()) return transform()->position();
    // The empty list is handled first because the upper bound would otherwise be -1, below the
    // lower one.
    const int i = std::clamp(index, 0, int(waypoints.size()) - 1);
    const Vexa_TrackPoint* w = waypoints[size_t(i)].get();
    return w ? w->transform()->position() : transform()->position();
}

}  // namespace sky
