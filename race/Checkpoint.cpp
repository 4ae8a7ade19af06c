#include "race/Checkpoint.h"

#include "platform/core/Register.h"
#include "race/Vexa_Waypoint.h"

SKY_REGISTER(Checkpoint) { t.Field("parentWaypoint", &Checkpoint::parentWaypoint); }

void Checkpoint::OnTriggerEnter(sky::Collider& other) {
    if (Vexa_Waypoint* waypoint = parentWaypoint.get()) waypoint->OnTriggerEnter(other);
}
