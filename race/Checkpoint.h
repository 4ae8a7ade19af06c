#pragma once
// On a waypoint's checkpoint box: hands every collider that enters the box to the waypoint that made it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Vexa_Waypoint;

class Checkpoint : public sky::Component {
    SKY_TYPE(Checkpoint)
public:
    void OnTriggerEnter(sky::Collider& other) override;

    sky::Ref<Vexa_Waypoint> parentWaypoint;  // the waypoint that created this checkpoint
};
