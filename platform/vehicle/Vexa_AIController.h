#pragma once
// The AI driver's core: follows the track's WaypointContainer through its navigation agent, looks ahead for
// corners and slows for them, takes a speed cap from brake zones while inside one, steers around cars ahead
// and, when stuck, backs up and rejoins. It is its car's input source: the car asks it for its inputs once
// per physics step.
//
// The game derives its own driver from this one: DriveGate is the frame and physics-step gate; trigger
// callbacks may be overridden (call the base so brake zones keep working).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/vehicle/Vexa_InputSource.h"

namespace sky {

class NavMeshAgent;
class Vexa_CarController;
class Vexa_TrackPoint;
class WaypointContainer;
class Collider;

class Vexa_AIController : public Component, public Vexa_InputSource {
    SKY_TYPE(Vexa_AIController)
public:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The car's inputs for this physics step: a fresh decision every thinkSteps steps, held in between;
    // released while the driver is disabled.
    Vexa_Inputs ReadInputs(Vexa_CarController& car, float dt) override;
    // Heads for the waypoint at `index` from wherever the car is now.
    void SetTargetWaypoint(int index);
    bool reachedLastWaypoint() const { return finished; }

    Ref<WaypointContainer> waypointsContainer;  // the track followed (the scene's when empty)
    Ref<NavMeshAgent> navigationAgent;          // the path-following agent (added at creation when missing)
    Ref<Vexa_CarController> car;                // the car driven (the one on this object)

    // ---- tuning ----
    float waypointReachDistance = 14;  // a waypoint counts as reached this close, metres
    float lookAhead = 11;              // the steering aims this far along the path, metres (grows with speed)
    float cornerLookAhead = 60;        // corners this far ahead slow the car down, metres
    float maximumSpeed = 0;            // km/h; 0 uses the car's top speed
    float cornerSpeed = 55;            // speed for a 90-degree corner, km/h (sharper: slower)
    float steeringSensitivity = 1.4f;  // steering per unit of heading error at full lock
    float avoidDistance = 16;          // cars closer than this ahead are steered around, metres
    float avoidWidth = 2.8f;           // ... when within this of the car's line, metres
    float obstacleRange = 10;          // walls and other solid things this far ahead are steered around, metres
    float laneKeep = 0.6f;             // 0..1: how much of its starting offset from the centre line it keeps
    float stuckTime = 2.5f;            // seconds nearly still with the throttle open before backing up
    float reverseTime = 2.2f;          // seconds of backing up
    float overturnedTime = 2;          // seconds on its roof or side at a standstill before it is set upright
    bool stopAtLastWaypoint = true;    // brake to a stop after the last waypoint (else loop to the first)
    int32_t thinkSteps = 2;            // physics steps per driving decision (inputs are held in between)
    bool followTrackPace = true;       // drive at the track's aiPace (a field's); false: at this tuning as it is
    // Race craft of the field: the throttle holds the target speed (in proportion to the speed missing, some
    // throttle kept at the target), a slower car close ahead in the line is followed at its speed, and the
    // steering round cars eases off in tight turns and stops near a road edge. false: the throttle opens only
    // below the target, a slower car close ahead cuts it, and cars are steered round at full strength (the
    // player's autopilot).
    bool holdTargetSpeed = true;

    // ---- live state ----
    int32_t currentWaypointIndex = 0;     // list index of the waypoint being driven to
    Ref<Vexa_TrackPoint> targetWaypoint;  // the waypoint being driven to
    float brakeZoneSpeed = 0;             // speed cap of the brake zone the car is in, km/h; 0 = none
    bool finished = false;                // the last waypoint has been passed
    float laneOffset = 0;                 // lateral offset from the centre line held, metres (+ right)

protected:
    // Frame and physics-step gate: false and the driver does nothing (its car keeps its last inputs).
    virtual bool DriveGate() { return true; }

private:
    void Decide(float dt);
    void Hold(float throttle, float brake, float steer) { held_ = Vexa_Inputs{throttle, brake, steer}; }
    WaypointContainer* Track();
    Vec3 TargetPoint(int index);
    void AdvanceWaypoints();
    Vec3 AimPoint(float distance);
    float Pace();  // the track's aiPace, within what the driver can make of it
    float CornerSpeedAhead(float speedKmh);
    float AvoidCars(float& throttleScale, float& followSpeed);
    float KeepOnRoad(float avoidSteer);  // the steering round cars, less what would take it off the road
    float AvoidObstacles(float speedKmh, float& throttleScale);
    // Sets an overturned car that has come to rest back on its wheels; true on the step it does.
    bool RightIfOverturned(float speedKmh, float dt);
    void RePath();

    Vexa_Inputs held_;                             // the last decision, given to the car until the next
    std::vector<Ref<Vexa_CarController>> others_;  // the other cars, refreshed now and then
    float othersAge_ = 1e9f;
    float stuckTimer_ = 0;
    float reverseTimer_ = 0;
    float repathTimer_ = 0;
    float reverseSteer_ = 0;
    float overturnedTimer_ = 0;  // seconds overturned at a standstill

    static constexpr float kHoldThrottle = 0.3f;   // throttle at the target speed, holding it against drag
    static constexpr float kHoldGain = 1.0f / 5;   // more throttle per km/h under the target
    static constexpr float kFollowCrawl = 10;      // km/h: the slowest a car close behind another keeps to
    static constexpr float kEdgeRoom = 4.0f;       // metres from a road edge where steering round cars stops
    static constexpr float kFollowGap = 5;         // metres behind a slower car at which its speed is matched
    static constexpr float kOverturnedUp = 0.3f;   // the car's up axis this low (or lower): on its roof or side
    static constexpr float kOverturnedSpeed = 8;   // km/h: below this it has come to rest
    static constexpr size_t kMaxOtherBodies = 64;  // other cars' bodies the obstacle test passes over
    static constexpr float kRightingLift = 1.0f;   // metres above where it lay, to drop back onto its wheels
    static constexpr int kClearLookEvery = 4;      // decisions per look along a clear road (0.16 s, two steps each)
    int brakeZoneCount_ = 0;
    bool laneChosen_ = false;
    int thinkCount_ = 1 << 20;      // decides on the first step
    float thinkDt_ = 0;             // time since the last decision, seconds
    int obstacleSide_ = 0;          // the side an obstacle in view is being passed on: +1 right, -1 left, 0 none
    int32_t obstacleLayers_ = 0;    // what the obstacle rays may hit (set at creation)
    int clearDecisions_ = 1 << 20;  // decisions since the last look found the road clear (looks at the first)
};

}  // namespace sky
