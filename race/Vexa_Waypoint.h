#pragma once
// The game's waypoint: the package's track point turned into a checkpoint. At start-up it puts a trigger box
// across the road on a child object ("Checkpoint"), as wide as the road and facing the next waypoint. Every car
// that drives through records its race progress here; the player's car also moves its respawn point here
// ("Shortcut!" when it skipped a respawn waypoint), and an AI car that has fallen far behind the player may be
// moved up the track, just behind the player and out of the camera's view.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_TrackPoint.h"

namespace sky {
class BoxCollider;
class GameObject;
}  // namespace sky

class VehicleController;

class Vexa_Waypoint : public sky::Vexa_TrackPoint {
    SKY_TYPE(Vexa_Waypoint)
public:
    // Builds the checkpoint box.
    void Start() override;
    // A collider entered the checkpoint box (forwarded by the box's Checkpoint).
    void OnTriggerEnter(sky::Collider& other) override;

    // Moves an AI car that fell far behind to just behind the player, unless the camera sees the place, it is
    // too near the finish or another AI car has used it.
    void TeleportAI(const sky::Ref<VehicleController>& aiCar);
    // The point lies in the player camera's view (objects in between are not considered).
    bool IsPointRenderedByCamera(sky::Vec3 pt) const;

    sky::Ref<sky::BoxCollider> checkPointTrigger;  // the checkpoint box (made at start-up)
    sky::Ref<sky::GameObject> checkPoint;          // the child object "Checkpoint" that holds it
    // order (1-based position in the track) comes from Vexa_TrackPoint, numbered by the container
    bool useAsRespawnPoint = true;    // passing it moves the player's respawn point here
    bool AITeleportAvailable = true;  // false once an AI car has been teleported into this waypoint's zone

    static constexpr float kCheckpointHeight = 6;    // metres, standing on the waypoint
    static constexpr float kCheckpointDepth = 4;     // metres along the track
    static constexpr int32_t kTeleportLead = 4;      // the player must lead an AI car by more checkpoints
    static constexpr int32_t kTeleportChance = 50;   // a draw of 0..99 above this teleports (49 in 100)
    static constexpr float kShortcutSeconds = 1.5f;  // how long "Shortcut!" shows
    static constexpr float kTeleportLift = 3;        // a teleported car is dropped from this high, metres
};
