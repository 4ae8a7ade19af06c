#pragma once
// On the track's fall-off volumes: an AI car that falls in stops where it is and takes no further part in the
// race (its name tag put away), and counts as the player's knock-out if the player hit it within its knock-out
// window. The player's car handles "Out" itself (it respawns).
#include "platform/core/Component.h"

class Out : public sky::Component {
    SKY_TYPE(Out)
public:
    void OnTriggerEnter(sky::Collider& other) override;
};
