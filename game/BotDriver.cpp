#include "game/BotDriver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/vehicle/Vexa_CarController.h"
#include "platform/vehicle/WaypointContainer.h"
#include "race/AIDriver.h"

namespace {

constexpr float kGridRunUp = 60;       // the grid lies within this of the first waypoint, metres
constexpr float kLostDistance = 30;    // further than this from the nearby segments: look along the whole track
constexpr float kPlanAhead = 220;      // bends this far ahead are planned for, metres
constexpr float kSteerGain = 1.5f;     // steering per unit of heading error at full lock
constexpr float kStuckSpeed = 3;       // km/h: below this with the throttle open the car is not getting on
constexpr float kStuckSeconds = 1.5f;  // ... for this long, it backs out
constexpr float kReverseSeconds = 1.3f;

sky::Vec3 Flat(sky::Vec3 v) { return {v.x, 0, v.z}; }
float FlatLength(sky::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
// The flat direction of v and its right-hand side (y up, z forward).
sky::Vec3 FlatDir(sky::Vec3 v) {
    const float l = FlatLength(v);
    return l > 1e-5f ? sky::Vec3(v.x / l, 0, v.z / l) : sky::Vec3(0, 0, 1);
}
sky::Vec3 RightOf(sky::Vec3 d) { return {d.z, 0, -d.x}; }

// The closest point of segment a-b to p, as a fraction of the segment.
float Project(sky::Vec3 p, sky::Vec3 a, sky::Vec3 b) {
    const sky::Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    return len2 > 1e-6f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

sky::WaypointContainer* BotDriver::Track() {
    if (!track_) {
        // A new level: start again from the grid.
        track_ = sky::WaypointContainer::Find();
        segment_ = -1;
        along_ = 0;
        stuckTimer_ = reverseTimer_ = 0;
    }
    sky::WaypointContainer* t = track_.get();
    return t && t->count() >= 2 ? t : nullptr;
}

// ---- where the car is on the track ----------------------------------------------------------------------------

// Waypoint i, with index -1 a point of the run-up behind the first one (the grid stands there).
static sky::Vec3 PointOf(const sky::WaypointContainer& t, int i) {
    if (i >= 0) return t.PositionAt(std::min(i, t.count() - 1));
    const sky::Vec3 a = t.PositionAt(0), b = t.PositionAt(1);
    const sky::Vec3 dir = glm::normalize(b - a);
    return a - dir * kGridRunUp;
}

void BotDriver::FollowProgress(sky::Vec3 pos) {
    const sky::WaypointContainer& t = *track_.get();
    const int last = t.count() - 2;  // the last segment
    auto search = [&](int from, int to, float& bestDist) {
        int best = segment_;
        float bestAlong = along_;
        for (int i = std::max(-1, from); i <= std::min(last, to); ++i) {
            const sky::Vec3 a = PointOf(t, i), b = PointOf(t, i + 1);
            const float f = Project(pos, a, b);
            const float d = glm::length(pos - (a + (b - a) * f));
            if (d < bestDist) {
                bestDist = d;
                best = i;
                bestAlong = f * glm::length(b - a);
            }
        }
        segment_ = best;
        along_ = bestAlong;
    };
    // Nearby segments first (a track may cross over itself); the whole track once the car is lost (a respawn).
    float dist = 1e9f;
    search(segment_ - 2, segment_ + 4, dist);
    if (dist > kLostDistance) {
        dist = 1e9f;
        search(-1, last, dist);
    }
}

sky::Vec3 BotDriver::PointAlong(float distance) const {
    const sky::WaypointContainer& t = *track_.get();
    int i = segment_;
    sky::Vec3 from = PointOf(t, i) + glm::normalize(PointOf(t, i + 1) - PointOf(t, i)) * along_;
    float left = distance;
    while (i + 1 < t.count()) {
        const sky::Vec3 to = PointOf(t, i + 1);
        const float seg = glm::length(to - from);
        if (seg >= left && seg > 1e-4f) return from + (to - from) * (left / seg);
        left -= seg;
        from = to;
        ++i;
    }
    // Past the finish: straight on.
    const sky::Vec3 dir = glm::normalize(PointOf(t, t.count() - 1) - PointOf(t, t.count() - 2));
    return from + dir * left;
}

// ---- how fast it may go ---------------------------------------------------------------------------------------

// The speed (m/s) from which every bend within sight can still be taken after braking for it: a bend at
// waypoint k of radius r allows sqrt(grip * r), and braking at `braking` m/s^2 over the distance to it allows
// sqrt(v^2 + 2 a d) now.
float BotDriver::SafeSpeed(float speedMs) const {
    const sky::WaypointContainer& t = *track_.get();
    const int n = t.count();
    float allowed = 1e9f;
    sky::Vec3 prev = carPos_;
    float dist = 0;
    const float reach = std::max(kPlanAhead, speedMs * speedMs / (2 * braking) + 40);
    for (int k = segment_ + 1; k + 1 < n && dist < reach; ++k) {
        const sky::Vec3 p = PointOf(t, k);
        const sky::Vec3 in = Flat(p - PointOf(t, k - 1)), out = Flat(PointOf(t, k + 1) - p);
        dist += FlatLength(p - prev);
        prev = p;
        const float li = FlatLength(in), lo = FlatLength(out);
        if (li < 1e-3f || lo < 1e-3f) continue;
        const float turn = std::acos(std::clamp(glm::dot(in, out) / (li * lo), -1.0f, 1.0f));  // radians
        if (turn < 0.05f) continue;
        const float radius = 0.5f * (li + lo) / turn;
        const float bend = std::sqrt(lateralGrip * radius);
        allowed = std::min(allowed, std::sqrt(bend * bend + 2 * braking * dist));
    }
    return allowed;
}

// ---- shoving --------------------------------------------------------------------------------------------------

// Sideways shift of the aim (metres, + right) toward an AI car close ahead that the bot is catching.
float BotDriver::ShoveOffset(sky::Vexa_CarController& car) {
    // The field changes rarely: looked up about once a second.
    if (++rivalsAge_ > 50) {
        rivalsAge_ = 0;
        rivals_.clear();
        for (AIDriver* ai : sky::FindObjectsOfType<AIDriver>())
            rivals_.emplace_back(ai);
    }
    const sky::Vec3 fwd = FlatDir(car.transform()->forward());
    const sky::Vec3 right = RightOf(fwd);
    float best = shoveRange, offset = 0;
    for (auto& ref : rivals_) {
        AIDriver* ai = ref.get();
        sky::Vexa_CarController* other = ai ? ai->car.get() : nullptr;
        if (!other || ai->killed || ai->raceFinished || other->speed + 5 > car.speed) continue;
        const sky::Vec3 rel = Flat(other->transform()->position() - carPos_);
        const float ahead = glm::dot(rel, fwd), side = glm::dot(rel, right);
        if (ahead > 2 && ahead < best && std::abs(side) < shoveWidth) {
            best = ahead;
            offset = side;
        }
    }
    return offset;
}

// ---- stuck ----------------------------------------------------------------------------------------------------

bool BotDriver::Stuck(float throttle, float speedKmh, float dt) {
    if (reverseTimer_ > 0) {
        reverseTimer_ -= dt;
        return true;
    }
    stuckTimer_ = (throttle > 0.3f && speedKmh < kStuckSpeed) ? stuckTimer_ + dt : 0;
    if (stuckTimer_ < kStuckSeconds) return false;
    stuckTimer_ = 0;
    reverseTimer_ = kReverseSeconds;
    return true;
}

// ---- the step -------------------------------------------------------------------------------------------------

sky::Vexa_Inputs BotDriver::ReadInputs(sky::Vexa_CarController& car, float dt) {
    sky::Vexa_Inputs in;
    if (!Track()) return in;
    sky::Transform* self = car.transform();
    carPos_ = self->position();
    FollowProgress(carPos_);
    const float speedMs = car.speed / 3.6f;

    sky::Vec3 aim = PointAlong(lookAheadBase + lookAheadPerMs * speedMs);
    aim += RightOf(FlatDir(self->forward())) * ShoveOffset(car);
    const sky::Vec3 local = self->InverseTransformPoint(aim);
    const float heading = glm::degrees(std::atan2(local.x, std::max(0.1f, local.z)));
    const float lock = std::max(1.0f, car.settings.SteerLockAt(car.forwardSpeed));
    const float steer = std::clamp(heading * kSteerGain / lock, -1.0f, 1.0f);

    const float safe = SafeSpeed(speedMs);
    float throttle = 1, brake = 0;
    if (speedMs > safe + 1) {
        throttle = 0;
        brake = std::clamp((speedMs - safe) / 4, 0.2f, 1.0f);
    } else if (speedMs > safe - 0.5f) {
        throttle = 0.5f;
    }
    if (Stuck(throttle, car.speed, dt)) {
        // Backing out: brake held at a standstill reverses, wheels turned the other way.
        if (reverseSteer_ == 0 || reverseTimer_ >= kReverseSeconds - dt) reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
        in.brakeInput = 1;
        in.steerInput = reverseSteer_;
        return in;
    }
    reverseSteer_ = 0;
    in.throttleInput = throttle;
    in.brakeInput = brake;
    in.steerInput = steer;
    return in;
}
