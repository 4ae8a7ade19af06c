#include "platform/vehicle/Vexa_AIController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/Vexa_AIBrakeZone.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/Vexa_TrackPoint.h"
#include "platform/vehicle/WaypointContainer.h"

namespace sky {

SKY_REGISTER(Vexa_AIController) {
    t.Field("waypointsContainer", &Vexa_AIController::waypointsContainer);
    t.Field("navigationAgent", &Vexa_AIController::navigationAgent);
    t.Field("waypointReachDistance", &Vexa_AIController::waypointReachDistance);
    t.Field("lookAhead", &Vexa_AIController::lookAhead);
    t.Field("cornerLookAhead", &Vexa_AIController::cornerLookAhead);
    t.Field("maximumSpeed", &Vexa_AIController::maximumSpeed);
    t.Field("cornerSpeed", &Vexa_AIController::cornerSpeed);
    t.Field("steeringSensitivity", &Vexa_AIController::steeringSensitivity);
    t.Field("avoidDistance", &Vexa_AIController::avoidDistance);
    t.Field("avoidWidth", &Vexa_AIController::avoidWidth);
    t.Field("obstacleRange", &Vexa_AIController::obstacleRange);
    t.Field("laneKeep", &Vexa_AIController::laneKeep);
    t.Field("stuckTime", &Vexa_AIController::stuckTime);
    t.Field("reverseTime", &Vexa_AIController::reverseTime);
    t.Field("stopAtLastWaypoint", &Vexa_AIController::stopAtLastWaypoint);
    t.Field("thinkSteps", &Vexa_AIController::thinkSteps);
    t.Field("followTrackPace", &Vexa_AIController::followTrackPace);
    t.Field("holdTargetSpeed", &Vexa_AIController::holdTargetSpeed);
    t.Field("currentWaypointIndex", &Vexa_AIController::currentWaypointIndex);
    t.Field("finished", &Vexa_AIController::finished);
}

namespace {
// The scene's cars in scene order as a look at the scene found them during one physics step. The field's
// drivers refresh their lists on the same steps, and between their looks in a step only the cars' own
// updates run, which neither make, remove nor move cars in the scene: the step's first look serves the rest.
struct FieldOfCars {
    int64_t step = -1, frame = -1;
    std::vector<Ref<Vexa_CarController>> cars;
};

const std::vector<Ref<Vexa_CarController>>& CarsOfTheScene() {
    Engine& engine = Engine::Current();
    FieldOfCars& field = engine.Local<FieldOfCars>();
    const PhysicsWorld* world = PhysicsWorld::Current();
    const int64_t step = world ? world->stepCount() : -1, frame = engine.time().frameCount;
    if (world && field.step == step && field.frame == frame) return field.cars;
    field.step = step;
    field.frame = frame;
    field.cars.clear();
    // Told by their registered type (a look at a type record) rather than a cast per component of every
    // object of the scene.
    const TypeInfo& carType = Vexa_CarController::StaticType();
    engine.ForEachObject([&](GameObject& o) {
        for (auto& c : o.components())
            if (c->Type().IsA(carType)) field.cars.emplace_back(static_cast<Vexa_CarController*>(c.get()));
        return true;
    });
    return field.cars;
}

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }
float FlatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec3 FlatDir(Vec3 v) {
    const float l = FlatLength(v);
    return l > 1e-5f ? Vec3(v.x / l, 0, v.z / l) : Vec3(0, 0, 1);
}
// Right-hand side of a flat direction in the y-up, z-forward world.
Vec3 RightOf(Vec3 d) { return Vec3(d.z, 0, -d.x); }
}  // namespace

void Vexa_AIController::Awake() {
    // The road surface (the project's "Road" layer) faces up and is never an obstacle: leaving it out of the
    // obstacle rays spares each of them a walk along the whole road mesh, which they run almost parallel to.
    obstacleLayers_ = Physics::kDefaultRaycastLayers;
    if (const int road = Project::LayerIndex("Road"); road >= 0 && road < 32) obstacleLayers_ &= ~(int32_t(1) << road);
    if (!car) car = GetComponent<Vexa_CarController>();
    if (Vexa_CarController* c = car.get()) c->SetInputSource(this);
    if (!navigationAgent) {
        NavMeshAgent* a = GetComponentInChildren<NavMeshAgent>(true);
        if (!a) a = gameObject()->AddComponent<NavMeshAgent>();
        navigationAgent = a;
    }
}

void Vexa_AIController::Start() {
    if (WaypointContainer* track = Track(); track && !targetWaypoint) SetTargetWaypoint(currentWaypointIndex);
}

void Vexa_AIController::OnDisable() { held_ = Vexa_Inputs{}; }

void Vexa_AIController::OnDestroy() {
    if (Vexa_CarController* c = car.get(); c && c->inputSource() == this) c->SetInputSource(nullptr);
}

void Vexa_AIController::Update() {
    if (!DriveGate()) return;
    // Target upkeep: a target replaced from outside (a teleport) is followed from here.
    if (WaypointContainer* track = Track()) {
        currentWaypointIndex = std::clamp(currentWaypointIndex, 0, std::max(0, track->count() - 1));
        if (!targetWaypoint && track->count() > 0) SetTargetWaypoint(currentWaypointIndex);
    }
}

WaypointContainer* Vexa_AIController::Track() {
    if (!waypointsContainer) waypointsContainer = WaypointContainer::Find();
    return waypointsContainer.get();
}

Vec3 Vexa_AIController::TargetPoint(int index) {
    WaypointContainer* track = Track();
    const Vec3 p = track->PositionAt(index);
    // Hold a lane: the offset from the centre line, across the road's direction at that waypoint.
    const int n = track->count();
    const Vec3 dir = FlatDir(track->PositionAt(std::min(index + 1, n - 1)) - track->PositionAt(std::max(index - 1, 0)));
    return p + RightOf(dir) * laneOffset;
}

void Vexa_AIController::SetTargetWaypoint(int index) {
    WaypointContainer* track = Track();
    if (!track || track->count() == 0) return;
    currentWaypointIndex = std::clamp(index, 0, track->count() - 1);
    targetWaypoint = track->waypoints[size_t(currentWaypointIndex)];
    RePath();
}

bool Vexa_AIController::RightIfOverturned(float speedKmh, float dt) {
    Transform* t = transform();
    const bool overturned = t->up().y < kOverturnedUp && speedKmh < kOverturnedSpeed;
    overturnedTimer_ = overturned ? overturnedTimer_ + dt : 0;
    if (overturnedTimer_ < overturnedTime) return false;
    overturnedTimer_ = 0;
    stuckTimer_ = reverseTimer_ = 0;
    // Upright where it lies, a little above the road, heading for its waypoint.
    const Vec3 pos = t->position();
    const Vec3 to = Flat(TargetPoint(currentWaypointIndex) - pos);
    const float yaw = glm::length(to) > 1e-3f ? glm::degrees(std::atan2(to.x, to.z)) : t->eulerAngles().y;
    const Quat upright = glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0));
    if (Rigidbody* body = car ? car->rigid.get() : nullptr) {
        body->SetVelocity(Vec3(0));
        body->SetAngularVelocity(Vec3(0));
        body->MovePosition(pos + Vec3(0, kRightingLift, 0));
        body->MoveRotation(upright);
    } else {
        t->SetPosition(pos + Vec3(0, kRightingLift, 0));
        t->SetRotation(upright);
    }
    RePath();
    Hold(0, 0, 0);
    return true;
}

void Vexa_AIController::RePath() {
    repathTimer_ = 0;
    NavMeshAgent* agent = navigationAgent.get();
    WaypointContainer* track = Track();
    if (!agent || !track || track->count() == 0) return;
    Vec3 dest = TargetPoint(currentWaypointIndex);
    if (Vexa_TrackPoint* wp = targetWaypoint.get()) {
        // A target set from outside may not be the indexed waypoint: head for it as given.
        if (wp != track->waypoints[size_t(currentWaypointIndex)].get()) dest = wp->transform()->position();
    }
    agent->SetDestination(dest);
}

void Vexa_AIController::AdvanceWaypoints() {
    WaypointContainer* track = Track();
    const int n = track->count();
    const Vec3 pos = transform()->position();
    // Passed when close, or when past the line through the waypoint across the road.
    for (int guard = 0; guard < n && !finished; ++guard) {
        // The waypoint headed for: normally the indexed one, but a teleport may set a later target.
        int i = currentWaypointIndex;
        if (Vexa_TrackPoint* t = targetWaypoint.get(); t && t != track->waypoints[size_t(i)].get()) {
            for (int k = 0; k < n; ++k)
                if (track->waypoints[size_t(k)].get() == t) i = k;
        }
        const Vec3 wp = track->PositionAt(i);
        const Vec3 along = FlatDir(i + 1 < n ? track->PositionAt(i + 1) - wp : wp - track->PositionAt(i - 1));
        const Vec3 rel = Flat(pos - wp);
        const bool near = FlatLength(rel) < waypointReachDistance;
        const bool beyond = glm::dot(rel, along) > 0 && FlatLength(rel) < track->roadWidth * 2;
        if (!near && !beyond) break;
        if (i + 1 >= n) {
            if (stopAtLastWaypoint) {
                finished = true;
                break;
            }
            SetTargetWaypoint(0);
        } else {
            SetTargetWaypoint(i + 1);
        }
    }
}

Vec3 Vexa_AIController::AimPoint(float distance) {
    // The point `distance` along the path corners (pure pursuit); straight at the target without a path.
    const Vec3 pos = transform()->position();
    NavMeshAgent* agent = navigationAgent.get();
    const Vec3 target = TargetPoint(currentWaypointIndex);
    Vec3 from = pos;
    float left = distance;
    // Walks on to p; true (and `from` the point) when the distance runs out on the way there.
    auto reaches = [&](const Vec3& p) {
        const float seg = FlatLength(p - from);
        if (seg >= left && seg > 1e-4f) {
            from += (p - from) * (left / seg);
            return true;
        }
        left -= seg;
        from = p;
        return false;
    };
    // The agent's corners are read where they lie: copying them out cost an allocation per decision.
    const std::vector<Vec3>* corners = agent && agent->hasPath() ? &agent->corners() : nullptr;
    if (corners && !corners->empty()) {
        for (const Vec3& p : *corners)
            if (reaches(p)) return from;
    } else if (reaches(target)) {
        return from;
    }
    // Past the end of this leg the next waypoint continues the line.
    WaypointContainer* track = Track();
    if (currentWaypointIndex + 1 < track->count()) reaches(TargetPoint(currentWaypointIndex + 1));
    return from;
}

float Vexa_AIController::Pace() {
    // The track's pace makes a level's field quicker or slower than the drivers' own tuning.
    WaypointContainer* track = Track();
    return track && followTrackPace ? std::clamp(track->aiPace, 0.3f, 2.0f) : 1.0f;
}

float Vexa_AIController::CornerSpeedAhead(float speedKmh) {
    // The sharpest turn of the waypoint line within the look-ahead sets the speed; the faster the car, the
    // further ahead it looks.
    WaypointContainer* track = Track();
    const int n = track->count();
    const float reach = cornerLookAhead * std::max(1.0f, speedKmh / 80);
    Vec3 prev = transform()->position();
    float travelled = 0;
    float worst = 0;  // degrees
    Vec3 next = currentWaypointIndex + 1 < n ? track->PositionAt(currentWaypointIndex) : Vec3(0);
    for (int i = currentWaypointIndex; i + 1 < n && travelled < reach; ++i) {
        const Vec3 p = next;  // each waypoint is read once: the next one becomes the next turn's corner
        next = track->PositionAt(i + 1);
        const Vec3 in = FlatDir(p - prev);
        const Vec3 out = FlatDir(next - p);
        worst = std::max(worst, glm::degrees(std::acos(std::clamp(glm::dot(in, out), -1.0f, 1.0f))));
        travelled += FlatLength(p - prev);
        prev = p;
    }
    const float pace = Pace();
    const float top = (maximumSpeed > 0 ? maximumSpeed : (car ? car->settings.maxSpeed : 150)) * pace;
    const float corner = cornerSpeed * pace;
    if (worst < 5) return top;
    // A 90-degree corner gives cornerSpeed; gentler ones allow more (grip allows speed ~ sqrt of the radius).
    const float s = corner * std::sqrt(90.0f / std::max(worst, 10.0f));
    return std::clamp(s, corner * 0.6f, top);
}

float Vexa_AIController::AvoidCars(float& throttleScale, float& followSpeed) {
    throttleScale = 1;
    followSpeed = 0;
    othersAge_ += 1;
    if (othersAge_ > 50) {  // the field changes rarely: refreshed about once a second of steps
        othersAge_ = 0;
        others_.clear();
        // The scene's cars in scene order, as FindObjectsOfType finds them.
        for (const Ref<Vexa_CarController>& r : CarsOfTheScene())
            if (Vexa_CarController* c = r.get(); c && c != car.get()) others_.emplace_back(c);
    }
    Transform* t = transform();
    const Vec3 pos = t->position();
    const Vec3 fwd = FlatDir(t->forward());
    const Vec3 right = RightOf(fwd);
    float steer = 0;
    for (auto& r : others_) {
        Vexa_CarController* other = r.get();
        if (!other || !other->isActiveAndEnabled()) continue;
        const Vec3 rel = Flat(other->transform()->position() - pos);
        const float ahead = glm::dot(rel, fwd);
        const float side = glm::dot(rel, right);
        if (ahead <= 0 || ahead > avoidDistance || std::abs(side) > avoidWidth) continue;
        const float closeness = 1 - ahead / avoidDistance;
        // Pass on the side with more room from the car ahead (away from it).
        steer += (side > 0 ? -1.0f : 1.0f) * closeness * 0.7f;
        if (ahead >= 7 || !car || other->speed >= car->speed) continue;
        if (!holdTargetSpeed) {
            throttleScale = std::min(throttleScale, 0.4f);
            continue;
        }
        // Close behind a slower car: its speed, a little more while there is room to close on it, so the
        // throttle follows it round a hairpin instead of dropping to a crawl behind it. Never below a crawl:
        // behind a car that has stopped (stuck, or backing up) it keeps edging round it.
        const float follow = std::max(kFollowCrawl, other->speed + (ahead - kFollowGap));
        followSpeed = followSpeed > 0 ? std::min(followSpeed, follow) : follow;
    }
    return std::clamp(steer, -0.8f, 0.8f);
}

float Vexa_AIController::KeepOnRoad(float avoidSteer) {
    // Steering round a car is given up toward a road edge the car is already near: in a pack into a tight
    // corner, the car alongside is not worth going off the inside for.
    WaypointContainer* track = Track();
    const int n = track->count();
    if (n < 2 || avoidSteer == 0) return avoidSteer;
    const int i = std::clamp(currentWaypointIndex, 1, n - 1);
    const Vec3 a = track->PositionAt(i - 1), b = track->PositionAt(i);
    const float offset = glm::dot(Flat(transform()->position() - a), RightOf(FlatDir(b - a)));
    const Vexa_TrackPoint* wp = track->waypoints[size_t(i)].get();
    const float width = wp && wp->width > 0 ? wp->width : track->roadWidth;
    const float room = width * 0.5f - kEdgeRoom;
    if ((avoidSteer > 0 && offset > room) || (avoidSteer < 0 && offset < -room)) return 0;
    return avoidSteer;
}

float Vexa_AIController::AvoidObstacles(float speedKmh, float& throttleScale) {
    if (obstacleRange <= 0 || !car) return 0;
    // A clear road is looked along again only every few decisions: the look reaches ten metres and more past
    // where the car gets to in between, and nearly every look finds nothing. Once something is in view it
    // looks at every decision. Between looks the road counts as clear, as the last look found it.
    if (obstacleSide_ == 0 && ++clearDecisions_ < kClearLookEvery) return 0;
    PhysicsWorld* world = PhysicsWorld::Current();
    if (!world) return 0;
    clearDecisions_ = 0;
    // Hits on other cars do not count: on a track with nothing else solid off the road, the rays are spared.
    // A body counts as a car's when it is on the car's own object, as the test of a hit below reads it.
    const Rigidbody* cars[kMaxOtherBodies];
    size_t carCount = 0;
    for (auto& r : others_) {
        Vexa_CarController* other = r.get();
        const Rigidbody* body = other ? other->rigid.get() : nullptr;
        if (body && body->gameObject() == other->gameObject() && carCount < kMaxOtherBodies) cars[carCount++] = body;
    }
    if (!world->AnySolidBesides(obstacleLayers_, car->rigid.get(), {cars, carCount})) {
        obstacleSide_ = 0;
        return 0;
    }
    Transform* t = transform();
    const Vec3 fwd = t->forward(), right = t->right(), up = t->up();
    const float range = obstacleRange + speedKmh * 0.15f;
    // Three rays at bumper height (centre and both front corners). Ground-facing hits (the road) and other
    // cars (AvoidCars steers around those) do not count.
    float nearest = range, nearestSide = 0;
    bool any = false;
    for (float across : {-0.9f, 0.0f, 0.9f}) {
        RaycastHit hit;
        const Vec3 from = t->position() + up * 0.3f + right * across;
        if (!world->Raycast(from, fwd, range, &hit, obstacleLayers_, QueryTriggerInteraction::Ignore, car->rigid.get()))
            continue;
        if (hit.normal.y > 0.6f) continue;
        if (hit.rigidbody && hit.rigidbody->gameObject()->GetComponent<Vexa_CarController>()) continue;
        if (hit.distance < nearest) {
            nearest = hit.distance;
            nearestSide = across;
        }
        any = true;
    }
    if (!any) {
        obstacleSide_ = 0;
        return 0;
    }
    const float closeness = 1 - std::clamp(nearest / range, 0.0f, 1.0f);
    const float hold = nearest < 6 ? 0.5f : 1.0f;
    // Away from the corner that sees it first; dead ahead, toward the side of the road the car keeps to. The
    // side, once chosen, is kept while the obstacle is in view, so near-equal rays do not make it dither.
    if (obstacleSide_ == 0) obstacleSide_ = nearestSide != 0 ? (nearestSide > 0 ? -1 : 1) : (laneOffset >= 0 ? 1 : -1);
    // Close up, getting round it matters more than the path (which does not know about it).
    const float steer = nearest < 8 ? float(obstacleSide_) * 2 : float(obstacleSide_) * (0.4f + 0.6f * closeness);
    throttleScale = std::min(throttleScale, hold);
    return steer;
}

Vexa_Inputs Vexa_AIController::ReadInputs(Vexa_CarController&, float dt) {
    if (!isActiveAndEnabled()) return Vexa_Inputs{};
    if (car && DriveGate()) Decide(dt);
    return held_;
}

void Vexa_AIController::Decide(float stepDt) {
    Vexa_CarController* c = car.get();
    // The driver decides every thinkSteps physics steps and the car holds its inputs in between: a driver's
    // reaction at 25 Hz is plenty, and it halves the cost of a field of AI cars.
    thinkDt_ += stepDt;
    if (++thinkCount_ < std::max(1, int(thinkSteps))) return;
    thinkCount_ = 0;
    const float dt = thinkDt_;
    thinkDt_ = 0;
    WaypointContainer* track = Track();
    if (!track || track->count() == 0) {
        Hold(0, 1, 0);
        return;
    }
    if (!laneChosen_) {
        // Keep (part of) the offset from the centre line the car starts with, so a grid does not converge.
        laneChosen_ = true;
        const Vec3 a = track->PositionAt(0), b = track->PositionAt(1);
        const Vec3 dir = FlatDir(b - a);
        const float half = std::max(0.0f, track->roadWidth * 0.5f - 3.5f);
        laneOffset = std::clamp(glm::dot(Flat(transform()->position() - a), RightOf(dir)) * laneKeep, -half, half);
        RePath();
    }
    if (!targetWaypoint) SetTargetWaypoint(currentWaypointIndex);
    AdvanceWaypoints();
    if (finished) {
        Hold(0, 1, 0);
        return;
    }
    repathTimer_ += dt;
    NavMeshAgent* agent = navigationAgent.get();
    if (agent && (!agent->hasPath() || repathTimer_ > 1.0f)) RePath();

    const float speedKmh = c->speed;
    // Aim along the path; further ahead at speed keeps the line smooth.
    const Vec3 aim = AimPoint(lookAhead + speedKmh * 0.12f);
    const Vec3 local = transform()->InverseTransformPoint(aim);
    // Heading error to the aim point; a point behind reads as a full turn toward its side.
    const float heading = glm::degrees(std::atan2(local.x, std::max(0.1f, local.z)));
    const float lockNow = std::max(1.0f, c->settings.SteerLockAt(c->forwardSpeed));
    float throttleScale = 1, followSpeed = 0;
    float steer = std::clamp(heading * steeringSensitivity / lockNow, -1.0f, 1.0f);
    float avoidCars = AvoidCars(throttleScale, followSpeed);
    if (holdTargetSpeed) {
        avoidCars = KeepOnRoad(avoidCars);
        // In a tight turn the path matters more than a car alongside: steering round it at full strength there
        // swings the car across the hairpin and back.
        avoidCars *= std::clamp(1 - std::abs(heading) / 60, 0.25f, 1.0f);
    }
    steer = std::clamp(steer + avoidCars + AvoidObstacles(speedKmh, throttleScale), -1.0f, 1.0f);

    float want = CornerSpeedAhead(speedKmh);
    // A brake zone's cap is the speed its corner allows a driver of the drivers' own tuning: a quicker field
    // takes the corner quicker too, or the zones would hold every level's field to the same corner speeds.
    if (brakeZoneSpeed > 0) want = std::min(want, brakeZoneSpeed * Pace());
    // A target behind the car: slow right down while turning toward it.
    if (local.z < 0) want = std::min(want, 25.0f);
    if (followSpeed > 0) want = std::min(want, followSpeed);
    float throttle = 0, brake = 0;
    const float err = want - speedKmh;
    if (holdTargetSpeed) {
        // Some throttle at the target holds it; a few km/h under it the car is already near full throttle.
        if (err > -3) throttle = std::clamp(kHoldThrottle + err * kHoldGain, 0.0f, 1.0f) * throttleScale;
        else brake = std::clamp(-err / 25, 0.0f, 1.0f);
    } else {
        if (err > 0) throttle = std::clamp(err / 12, 0.25f, 1.0f) * throttleScale;
        else if (err < -4) brake = std::clamp(-err / 25, 0.0f, 1.0f);
    }

    // On its roof or side, at a standstill: backing up cannot help, so the car is set back on its wheels.
    if (RightIfOverturned(speedKmh, dt)) return;
    // Stuck: throttle open, barely moving. Back up with the wheels turned the other way, then rejoin.
    if (reverseTimer_ > 0) {
        reverseTimer_ -= dt;
        Hold(0, 1, reverseSteer_);
        if (reverseTimer_ <= 0) RePath();
        return;
    }
    if (throttle > 0.2f && speedKmh < 3) stuckTimer_ += dt;
    else stuckTimer_ = 0;
    if (stuckTimer_ > stuckTime) {
        stuckTimer_ = 0;
        reverseTimer_ = reverseTime;
        reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
    }
    Hold(throttle, brake, steer);
}

void Vexa_AIController::OnTriggerEnter(Collider& other) {
    if (auto* zone = other.gameObject()->GetComponent<Vexa_AIBrakeZone>()) {
        ++brakeZoneCount_;
        brakeZoneSpeed = zone->targetSpeed;
    }
}

void Vexa_AIController::OnTriggerExit(Collider& other) {
    if (other.gameObject()->GetComponent<Vexa_AIBrakeZone>()) {
        brakeZoneCount_ = std::max(0, brakeZoneCount_ - 1);
        if (brakeZoneCount_ == 0) brakeZoneSpeed = 0;
    }
}

}  // namespace sky
