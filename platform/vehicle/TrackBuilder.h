#pragma once
// Builds a level's track when the level loads (its creation step), from the ordered waypoints of its
// WaypointContainer and the shape values below: the road surface with its renderer, solid mesh collider on the
// road layer and navigation mesh; the slab's sides and the walls; the overlapping "Road" trigger volumes; and
// the "Out" fall-off volumes under and beside the road. A level file holds the waypoints and these values,
// never a mesh. Everything built goes under this object (keep it unscaled); the waypoints set the road's
// width, tilt and walls point by point (Vexa_TrackPoint), the container's roadWidth everywhere else.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/vehicle/TrackRoad.h"

namespace sky {

class GameObject;
class WaypointContainer;

class TrackBuilder final : public Component {
    SKY_TYPE(TrackBuilder)
public:
    TrackBuilder();
    ~TrackBuilder() override;

    void Awake() override;

    // Builds the track (again, replacing what an earlier build made). False, with a logged reason, when there
    // is no container or it holds fewer than two waypoints.
    bool Build();
    // The road of the last build, null before one.
    const TrackRoad* road() const { return road_.get(); }
    WaypointContainer* Track();

    // ---- shape ----
    Ref<WaypointContainer> waypoints;  // the track's waypoints (empty: the container on this object or below)
    float banking = 0;                 // tilt of the tightest turns, degrees, into the turn (0: flat turns)
    float bankingRadius = 30;          // turns this tight or tighter get the full banking, metres
    int32_t sideWalls = 0;             // walls where a waypoint sets none: 0 none, 1 left, 2 right, 3 both
    float wallHeight = 1.2f;           // metres above the road
    float startApron = 40;             // straight road before the first waypoint (the starting grid), metres
    float runOff = 60;                 // straight road past the last waypoint (braking after the finish), metres
    float thickness = 2;               // depth of the road's slab, metres
    float sampleSpacing = 4;           // road cross-sections this far apart, metres
    // ---- volumes ----
    float triggerHeight = 4;  // "Road" triggers reach this high above the road, metres
    float fallOffGap = 4;     // "Out" volumes start this far below the road's slab, metres
    float fallOffReach = 40;  // ... and reach this far out beside its edges, metres
    float fallOffDepth = 30;  // ... and are this tall, metres
    // Components (registered type names) put on every fall-off volume: the game's rules for what falls in.
    // An unknown name is refused when the level loads.
    std::vector<std::string> fallOffComponents;
    // ---- looks and navigation ----
    std::shared_ptr<Material> roadMaterial;  // the road's top (shared by every road, so a theme retextures all)
    std::shared_ptr<Material> sideMaterial;  // the slab's sides and the walls (shared likewise)
    float navCellSize = 1.0f;                // navigation mesh voxel size, metres (smaller: slower to build)
    float navAgentRadius = 2;                // the navigation mesh keeps this far from the road's edges, metres
    int32_t roadLayer = 9;                   // the project's "Road" layer

    // ---- built ----
    float buildMilliseconds = 0;  // wall time of the last build, ms
    int32_t roadTriggerCount = 0;
    int32_t fallOffCount = 0;  // beside and under the road, plus the one under the whole track

private:
    GameObject* MakeChild(const char* name, GameObject* parent = nullptr);
    void BuildSurface(GameObject* root);
    void BuildVolumes(GameObject* root);

    std::unique_ptr<TrackRoad> road_;
    Ref<GameObject> built_;  // the object holding everything built
};

}  // namespace sky
