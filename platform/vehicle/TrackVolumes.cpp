#include "platform/vehicle/TrackVolumes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vehicle/TrackRoad.h"

namespace sky {

namespace {

constexpr float kCarHeight = 2.5f;  // a car's top above the road, metres
constexpr float kClear = 3;         // fall-off boxes keep this far from other stretches of road, metres
constexpr float kOverlap = 1.5f;    // road triggers reach this far into their neighbours, metres
constexpr float kMinReach = 6;      // a fall-off box cut short at the side still reaches this far out, metres

struct Extent {
    Vec3 lo{std::numeric_limits<float>::infinity()};
    Vec3 hi{-std::numeric_limits<float>::infinity()};
    void Add(const Vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// The sections [first, last] of a stretch about `length` metres long starting at `first`.
int StretchEnd(const std::vector<TrackSection>& s, int first, float length) {
    int last = first + 1;
    while (last + 1 < int(s.size()) && s[size_t(last)].along - s[size_t(first)].along < length)
        ++last;
    return last;
}

TrackBox BoxFromLocal(const Vec3& origin, const Quat& rot, const Vec3& lo, const Vec3& hi) {
    return {origin + rot * ((lo + hi) * 0.5f), rot, hi - lo};
}

}  // namespace

bool TrackBox::Contains(const Vec3& p, float margin) const {
    const Vec3 local = glm::inverse(rotation) * (p - centre);
    const Vec3 half = size * 0.5f + Vec3(margin);
    return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}

std::vector<TrackBox> TrackVolumes::RoadTriggers(const TrackRoad& road, float length, float height, float below) {
    std::vector<TrackBox> boxes;
    const auto& s = road.sections();
    if (s.size() < 2) return boxes;
    for (int first = 0; first + 1 < int(s.size());) {
        const int last = StretchEnd(s, first, length);
        const Vec3 a = s[size_t(first)].centre, b = s[size_t(last)].centre;
        Vec3 up(0);
        for (int i = first; i <= last; ++i)
            up += s[size_t(i)].up;
        const Vec3 along = glm::length(b - a) > 1e-4f ? glm::normalize(b - a) : s[size_t(first)].forward;
        const Quat rot = LookRotation(along, glm::normalize(up));
        const Quat inv = glm::inverse(rot);
        const Vec3 mid = (a + b) * 0.5f;
        // The box around both edges of every section of the stretch, in the box's own axes: it follows a curve's
        // bulge, a hill's crest and a change of tilt inside the stretch.
        Extent e;
        for (int i = first; i <= last; ++i) {
            e.Add(inv * (s[size_t(i)].leftEdge() - mid));
            e.Add(inv * (s[size_t(i)].rightEdge() - mid));
        }
        boxes.push_back(
            BoxFromLocal(mid, rot, e.lo - Vec3(0.5f, below, kOverlap), e.hi + Vec3(0.5f, height, kOverlap)));
        first = last;
    }
    return boxes;
}

std::vector<Vec3> TrackVolumes::DrivingPoints(const TrackRoad& road, int fromSection, int toSection) {
    std::vector<Vec3> out;
    const auto& s = road.sections();
    const int end = toSection < 0 ? int(s.size()) - 1 : std::min(toSection, int(s.size()) - 1);
    for (int i = std::max(0, fromSection); i <= end; ++i) {
        const TrackSection& c = s[size_t(i)];
        for (const Vec3& p : {c.leftEdge(), c.centre, c.rightEdge()}) {
            out.push_back(p);
            out.push_back(p + c.up * kCarHeight);
        }
    }
    return out;
}

std::vector<TrackBox> TrackVolumes::FallOff(const TrackRoad& road, const TrackFallOffShape& shape) {
    std::vector<TrackBox> boxes;
    const auto& s = road.sections();
    if (s.size() < 2) return boxes;
    const float thickness = road.shape().thickness;
    const std::vector<Vec3> driving = DrivingPoints(road);  // six per section, in section order
    for (int first = 0; first + 1 < int(s.size());) {
        const int last = StretchEnd(s, first, shape.length);
        const Vec3 a = s[size_t(first)].centre, b = s[size_t(last)].centre;
        Vec3 along = b - a;
        along = glm::length(along) > 1e-4f ? glm::normalize(along) : s[size_t(first)].forward;
        // Level across (no tilt), following the stretch's slope.
        const Quat rot = LookRotation(along, kUp);
        const Quat inv = glm::inverse(rot);
        const Vec3 mid = (a + b) * 0.5f;
        Extent e;
        for (int i = first; i <= last; ++i) {
            const TrackSection& c = s[size_t(i)];
            for (const Vec3& p : {c.leftEdge(), c.rightEdge()}) {
                e.Add(inv * (p - mid));
                e.Add(inv * (p - c.up * thickness - mid));
            }
        }
        const float top = e.lo.y - shape.gap;
        // Neighbours fan apart on the outside of a bend: reach along the road far enough to close the wedge.
        const Vec3 f0 = s[size_t(first)].forward, f1 = s[size_t(last)].forward;
        const float turn = std::acos(std::clamp(
            glm::dot(glm::normalize(Vec3(f0.x, 0, f0.z)), glm::normalize(Vec3(f1.x, 0, f1.z))), -1.0f, 1.0f));
        const float wide = std::max(-e.lo.x, e.hi.x) + shape.reach;
        const float ends = 2 + wide * std::tan(std::min(turn, 1.2f) * 0.5f);
        Vec3 lo(e.lo.x - shape.reach, top - shape.depth, e.lo.z - ends);
        Vec3 hi(e.hi.x + shape.reach, top, e.hi.z + ends);
        // Another stretch of road inside (a lower part of the track nearby): out to the side, the box stops short
        // of it; under this stretch itself (a bridge over it), the box's top goes down below it.
        const TrackBox full = BoxFromLocal(mid, rot, lo, hi);
        const float fromAlong = s[size_t(first)].along - 4, toAlong = s[size_t(last)].along + 4;
        for (size_t i = 0; i < driving.size(); ++i) {
            const float at = s[i / 6].along;
            if ((at >= fromAlong && at <= toAlong) || !full.Contains(driving[i], kClear)) continue;
            const Vec3 q = inv * (driving[i] - mid);
            if (q.x - kClear > e.hi.x + kMinReach) hi.x = std::min(hi.x, q.x - kClear);
            else if (q.x + kClear < e.lo.x - kMinReach) lo.x = std::max(lo.x, q.x + kClear);
            else hi.y = std::min(hi.y, q.y - kClear - 3);
        }
        if (hi.y - lo.y >= 4) boxes.push_back(BoxFromLocal(mid, rot, lo, hi));
        first = last;
    }
    return boxes;
}

TrackBox TrackVolumes::CatchBelow(const TrackRoad& road, const TrackFallOffShape& shape) {
    Extent e;
    for (const TrackSection& c : road.sections()) {
        e.Add(c.leftEdge());
        e.Add(c.rightEdge());
    }
    if (road.sections().empty()) e.Add(Vec3(0));
    constexpr float kMargin = 300;  // metres beyond the track on every side
    constexpr float kHeight = 20;
    const float top = e.lo.y - road.shape().thickness - shape.catchDrop;
    TrackBox box;
    box.centre = Vec3((e.lo.x + e.hi.x) * 0.5f, top - kHeight * 0.5f, (e.lo.z + e.hi.z) * 0.5f);
    box.size = Vec3(e.hi.x - e.lo.x + 2 * kMargin, kHeight, e.hi.z - e.lo.z + 2 * kMargin);
    return box;
}

}  // namespace sky
