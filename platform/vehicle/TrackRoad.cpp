#include "platform/vehicle/TrackRoad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/render/Mesh.h"

namespace sky {

namespace {

Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}
Vec3 FlatDir(Vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec3(0, 0, 1);
}
Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }
// A point's value (width, tilt, shift) between points i and i + 1: a cubic through the points' values whose
// slope at each point follows its neighbours, level at a point that is a peak, a trough or an end, and never
// steeper than three times either side's change (so it never overshoots), so widths and tilts change without
// kinks or bumps.
float SlopeAt(float prev, float v, float next, bool end) {
    if (end || (v - prev) * (next - v) <= 0) return 0;
    const float m = 0.5f * (next - prev);
    const float cap = 3 * std::min(std::abs(v - prev), std::abs(next - v));
    return std::clamp(m, -cap, cap);
}
template <class Get>
float Smooth(const Get& value, size_t i, size_t n, float t) {
    const float v0 = value(i > 0 ? i - 1 : i), v1 = value(i), v2 = value(i + 1), v3 = value(i + 2 < n ? i + 2 : i + 1);
    const float m1 = SlopeAt(v0, v1, v2, i == 0), m2 = SlopeAt(v1, v2, v3, i + 2 >= n);
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * v1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * v2 + (t3 - t2) * m2;
}

// Quads with flat normals into a render mesh or a collider's triangle list.
struct QuadSink {
    std::vector<Vec3>& positions;
    std::vector<uint32_t>& indices;
    std::vector<Vec3>* normals = nullptr;
    std::vector<Vec2>* uvs = nullptr;

    // The quad a0-a1-b1-b0, its front toward `outward`; v runs from the a side (0) to the b side (1).
    void Add(const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1, const Vec3& outward, float u0 = 0,
             float u1 = 1) {
        const auto base = uint32_t(positions.size());
        positions.insert(positions.end(), {a0, a1, b0, b1});
        Vec3 n = glm::cross(a1 - a0, b0 - a0);
        const bool flip = glm::dot(n, outward) < 0;
        const float len = glm::length(n);
        n = len > 1e-9f ? n / len * (flip ? -1.0f : 1.0f) : outward;
        if (normals) normals->insert(normals->end(), {n, n, n, n});
        if (uvs) uvs->insert(uvs->end(), {Vec2(u0, 0), Vec2(u1, 0), Vec2(u0, 1), Vec2(u1, 1)});
        const std::array<uint32_t, 6> front{base, base + 1, base + 2, base + 2, base + 1, base + 3};
        const std::array<uint32_t, 6> back{base, base + 2, base + 1, base + 2, base + 3, base + 1};
        const auto& tri = flip ? back : front;
        indices.insert(indices.end(), tri.begin(), tri.end());
    }
};

// The four corners of a wall's cross-section on one edge: inner foot, inner top, outer top, outer foot.
std::array<Vec3, 4> WallCorners(const TrackSection& s, float side, const TrackRoadShape& shape) {
    const Vec3 edge = s.centre + s.right * (side * s.halfWidth);
    const Vec3 out = s.right * (side * shape.wallThickness);
    const Vec3 up = s.up * shape.wallHeight;
    const Vec3 foot = s.up * (shape.thickness * 0.5f);
    return {edge, edge + up, edge + out + up, edge + out - foot};
}

}  // namespace

TrackRoad::TrackRoad(const std::vector<Vec3>& centre, float width, int samples, float apron) {
    shape_.width = width;
    shape_.samplesPerSegment = std::max(1, samples);
    shape_.startApron = shape_.runOff = apron;
    flatAprons_ = true;
    std::vector<TrackRoadPoint> points;
    points.reserve(centre.size());
    for (const Vec3& c : centre)
        points.push_back({c, width, 0, kWallsNone});
    if (points.size() < 2) return;
    Sample(points);
    MakeFrames();
    MakeSurface();
}

TrackRoad::TrackRoad(const std::vector<TrackRoadPoint>& points, const TrackRoadShape& shape) : shape_(shape) {
    shape_.sampleSpacing = std::max(0.5f, shape_.sampleSpacing);
    if (points.size() < 2) return;
    Sample(points);
    LimitWidthInTightTurns();
    if (shape_.banking != 0) BankTurns();
    MakeFrames();
    MakeSurface();
    MakeWalls();
}

void TrackRoad::Sample(const std::vector<TrackRoadPoint>& points) {
    const size_t n = points.size();
    auto widthOf = [&](size_t i) { return points[i].width > 0 ? points[i].width : shape_.width; };
    auto wallsOf = [&](size_t i) { return points[i].walls >= 0 ? points[i].walls : shape_.walls; };
    auto bankOf = [&](size_t i) { return points[i].bank; };
    auto shiftOf = [&](size_t i) { return points[i].shift; };
    std::vector<float> shifts;
    auto add = [&](const Vec3& p, float segment, float width, float bank, int32_t walls, float shift) {
        line_.push_back(p);
        shifts.push_back(shift);
        TrackSection s;
        s.centre = p;
        s.segment = segment;
        s.halfWidth = width * 0.5f;
        s.bank = bank;
        s.walls = walls;
        sections_.push_back(s);
    };
    // A straight piece of `length` ending at (before the first point) or starting from (after the last) an end
    // point. f is the fraction of the piece's length away from the end point.
    auto apron = [&](size_t end, const Vec3& dir, float length, bool before) {
        if (length <= 0) return;
        const int count = flatAprons_ ? 1 : std::max(1, int(std::ceil(length / shape_.sampleSpacing)));
        for (int k = 0; k < count; ++k) {
            const float f = before ? 1 - float(k) / float(count) : float(k + 1) / float(count);
            const Vec3 p = points[end].position + dir * (before ? -length * f : length * f);
            add(p, before ? -f : float(end) + f, widthOf(end), points[end].bank, wallsOf(end), points[end].shift);
        }
    };

    apron(0, FlatDir(points[1].position - points[0].position), shape_.startApron, true);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec3& p1 = points[i].position;
        const Vec3& p2 = points[i + 1].position;
        const Vec3 p0 = i > 0 ? points[i - 1].position : p1 - (p2 - p1);
        const Vec3 p3 = i + 2 < n ? points[i + 2].position : p2 + (p2 - p1);
        const int count = shape_.samplesPerSegment > 0
                              ? shape_.samplesPerSegment
                              : std::max(2, int(std::ceil(glm::length(p2 - p1) / shape_.sampleSpacing)));
        for (int s = 0; s < count; ++s) {
            const float t = float(s) / float(count);
            add(CatmullRom(p0, p1, p2, p3, t), float(i) + t, Smooth(widthOf, i, n, t), Smooth(bankOf, i, n, t),
                wallsOf(i), Smooth(shiftOf, i, n, t));
        }
    }
    add(points[n - 1].position, float(n - 1), widthOf(n - 1), points[n - 1].bank, wallsOf(n - 1), points[n - 1].shift);
    apron(n - 1, FlatDir(points[n - 1].position - points[n - 2].position), shape_.runOff, false);

    shifts_ = std::move(shifts);
}

void TrackRoad::BankTurns() {
    // Signed curvature of the flat centre line at each section (positive turns right), averaged over about
    // ten metres either way so the tilt grows and fades smoothly.
    const size_t n = line_.size();
    std::vector<float> curvature(n, 0), along(n, 0);
    for (size_t i = 1; i < n; ++i)
        along[i] = along[i - 1] + glm::length(Flat(line_[i] - line_[i - 1]));
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3 a = Flat(line_[i] - line_[i - 1]), b = Flat(line_[i + 1] - line_[i]);
        const float turn = std::atan2(glm::cross(a, b).y, glm::dot(a, b));
        const float step = 0.5f * (glm::length(a) + glm::length(b));
        curvature[i] = step > 1e-4f ? turn / step : 0;
    }
    constexpr float kWindow = 10;  // metres either side
    size_t lo = 0, hi = 0;
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        while (hi < n && along[hi] <= along[i] + kWindow)
            sum += curvature[hi++];
        while (along[lo] < along[i] - kWindow)
            sum -= curvature[lo++];
        const float mean = sum / float(hi - lo);
        sections_[i].bank += shape_.banking * std::clamp(mean * shape_.bankingRadius, -1.0f, 1.0f);
    }
}

void TrackRoad::LimitWidthInTightTurns() {
    // A road reaching further to a turn's inside than the turn's radius would fold its inner edge over itself:
    // there the road narrows to what the turn allows (an authoring slip, made drivable).
    const size_t n = line_.size();
    std::vector<float> radius(n, std::numeric_limits<float>::infinity());
    std::vector<float> inside(n, 0);  // +1 the turn's centre is to the right, -1 to the left
    for (size_t i = 1; i + 1 < n; ++i) {
        const Vec3 a = Flat(line_[i] - line_[i - 1]), b = Flat(line_[i + 1] - line_[i]);
        const float turn = std::atan2(glm::cross(a, b).y, glm::dot(a, b));
        const float step = 0.5f * (glm::length(a) + glm::length(b));
        if (std::abs(turn) > 1e-5f) radius[i] = step / std::abs(turn);
        inside[i] = turn > 0 ? 1.0f : -1.0f;
    }
    // The limit, smoothed so the edge does not jump: the least over four sections either way, then averaged over
    // two either way (still within every section's own limit: each average takes values that are).
    constexpr float kInside = 0.85f;  // the inner edge stays this fraction of the radius from the turn's centre
    constexpr size_t kErode = 4, kBlur = 2;
    std::vector<float> eroded(n);
    for (size_t i = 0; i < n; ++i) {
        float r = std::numeric_limits<float>::infinity();
        for (size_t k = i >= kErode ? i - kErode : 0; k <= std::min(n - 1, i + kErode); ++k)
            r = std::min(r, radius[k]);
        eroded[i] = kInside * r;
    }
    for (size_t i = 0; i < n; ++i) {
        float sum = 0;
        int count = 0;
        for (size_t k = i >= kBlur ? i - kBlur : 0; k <= std::min(n - 1, i + kBlur); ++k, ++count)
            sum += eroded[k];
        // The inner edge lies halfWidth + shift to the right of the curve in a right turn, halfWidth - shift
        // to the left in a left turn.
        const float reach = sum / float(count) - inside[i] * shifts_[i];
        sections_[i].halfWidth = std::max(0.5f, std::min(sections_[i].halfWidth, reach));
    }
}

void TrackRoad::MakeFrames() {
    Vec3 lastRight(1, 0, 0);
    float along = 0;
    for (size_t i = 0; i < sections_.size(); ++i) {
        TrackSection& s = sections_[i];
        const Vec3 prev = line_[i > 0 ? i - 1 : i];
        const Vec3 next = line_[i + 1 < line_.size() ? i + 1 : i];
        if (i > 0) along += glm::length(line_[i] - line_[i - 1]);
        s.along = along;
        Vec3 forward = next - prev;
        forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : Vec3(0, 0, 1);
        Vec3 right = glm::cross(kUp, forward);
        right = glm::length(right) > 1e-4f ? glm::normalize(right) : lastRight;
        lastRight = right;
        const Vec3 up = glm::cross(forward, right);
        const float a = glm::radians(s.bank);
        s.forward = forward;
        s.right = right * std::cos(a) - up * std::sin(a);
        s.up = up * std::cos(a) + right * std::sin(a);
        s.centre = line_[i] + s.right * shifts_[i];
    }
}

void TrackRoad::MakeSurface() {
    for (const TrackSection& s : sections_) {
        vertices_.push_back(s.leftEdge());
        vertices_.push_back(s.rightEdge());
    }
    for (uint32_t i = 0; i + 1 < uint32_t(sections_.size()); ++i) {
        const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        const Vec3 up = sections_[i].up + sections_[i + 1].up;
        // Wound so the face normal points out of the road's top: cross(b - a, c - a) along the surface normal.
        for (auto tri : {std::array<uint32_t, 3>{l0, l1, r0}, std::array<uint32_t, 3>{r0, l1, r1}}) {
            const Vec3 nrm = glm::cross(vertices_[tri[1]] - vertices_[tri[0]], vertices_[tri[2]] - vertices_[tri[0]]);
            if (glm::dot(nrm, up) < 0) std::swap(tri[1], tri[2]);
            indices_.insert(indices_.end(), tri.begin(), tri.end());
        }
    }
}

void TrackRoad::MakeWalls() {
    QuadSink sink{wallVertices_, wallIndices_, &wallNormals_};
    for (const float side : {-1.0f, 1.0f}) {
        const int32_t mask = side < 0 ? kWallLeft : kWallRight;
        for (size_t i = 0; i + 1 < sections_.size(); ++i) {
            const TrackSection& a = sections_[i];
            const TrackSection& b = sections_[i + 1];
            if (!(a.walls & mask)) continue;
            const auto ca = WallCorners(a, side, shape_), cb = WallCorners(b, side, shape_);
            const Vec3 in = a.right * -side, out = a.right * side;
            sink.Add(ca[0], cb[0], ca[1], cb[1], in);    // the face the cars touch
            sink.Add(ca[1], cb[1], ca[2], cb[2], a.up);  // top
            sink.Add(ca[2], cb[2], ca[3], cb[3], out);   // outside
            // Closed ends where a wall starts or stops.
            if (i == 0 || !(sections_[i - 1].walls & mask)) sink.Add(ca[0], ca[3], ca[1], ca[2], -a.forward);
            if (i + 2 == sections_.size() || !(b.walls & mask)) sink.Add(cb[0], cb[3], cb[1], cb[2], b.forward);
        }
    }
}

std::shared_ptr<Mesh> TrackRoad::MakeMesh(int columns) const {
    auto mesh = std::make_shared<Mesh>();
    columns = std::max(1, columns);
    const auto across = uint32_t(columns + 1);
    const float width = std::max(shape_.width, 1e-3f);
    for (const TrackSection& s : sections_) {
        const float v = s.along / width;
        for (int c = 0; c <= columns; ++c) {
            const float u = float(c) / float(columns);
            mesh->positions.push_back(s.leftEdge() + (s.rightEdge() - s.leftEdge()) * u);
            mesh->normals.push_back(s.up);
            mesh->uvs.emplace_back(u, v);
        }
    }
    for (uint32_t i = 0; i + 1 < uint32_t(sections_.size()); ++i) {
        for (uint32_t c = 0; c < uint32_t(columns); ++c) {
            const uint32_t l0 = i * across + c, r0 = l0 + 1, l1 = l0 + across, r1 = l1 + 1;
            // The same winding as the collider's triangles (up out of the road).
            mesh->indices.insert(mesh->indices.end(), {l0, l1, r0, r0, l1, r1});
            const Vec3 n =
                glm::cross(mesh->positions[l1] - mesh->positions[l0], mesh->positions[r0] - mesh->positions[l0]);
            if (glm::dot(n, sections_[i].up) < 0) {
                auto* t = &mesh->indices[mesh->indices.size() - 6];
                std::swap(t[1], t[2]);
                std::swap(t[4], t[5]);
            }
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

std::shared_ptr<Mesh> TrackRoad::MakeSideMesh() const {
    auto mesh = std::make_shared<Mesh>();
    QuadSink sink{mesh->positions, mesh->indices, &mesh->normals, &mesh->uvs};
    const float th = shape_.thickness;
    const float inset = th * 0.35f;  // the underside is a little narrower: the slab reads as a floating piece
    auto corners = [&](const TrackSection& s) {
        const Vec3 tl = s.leftEdge(), tr = s.rightEdge();
        return std::array<Vec3, 4>{tl, tr, tl - s.up * th + s.right * inset, tr - s.up * th - s.right * inset};
    };
    constexpr float kTile = 8;  // metres of side per texture repeat
    if (th > 0) {
        for (size_t i = 0; i + 1 < sections_.size(); ++i) {
            const TrackSection& a = sections_[i];
            const TrackSection& b = sections_[i + 1];
            const auto ca = corners(a), cb = corners(b);
            const float u0 = a.along / kTile, u1 = b.along / kTile;
            sink.Add(ca[0], cb[0], ca[2], cb[2], -a.right, u0, u1);
            sink.Add(ca[1], cb[1], ca[3], cb[3], a.right, u0, u1);
            sink.Add(ca[2], cb[2], ca[3], cb[3], -a.up, u0, u1);
        }
        const TrackSection& first = sections_.front();
        const TrackSection& last = sections_.back();
        const auto cf = corners(first), cl = corners(last);
        sink.Add(cf[0], cf[1], cf[2], cf[3], -first.forward);
        sink.Add(cl[0], cl[1], cl[2], cl[3], last.forward);
    }
    // The walls, drawn as they collide.
    const auto wallStart = uint32_t(mesh->positions.size());
    mesh->positions.insert(mesh->positions.end(), wallVertices_.begin(), wallVertices_.end());
    mesh->normals.insert(mesh->normals.end(), wallNormals_.begin(), wallNormals_.end());
    for (size_t q = 0; q < wallVertices_.size(); q += 4)
        mesh->uvs.insert(mesh->uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(0, 1), Vec2(1, 1)});
    for (uint32_t i : wallIndices_)
        mesh->indices.push_back(wallStart + i);
    mesh->RecalculateBounds();
    return mesh;
}

float TrackRoad::DistanceFromCentre(const Vec3& p) const {
    float best = std::numeric_limits<float>::infinity();
    const Vec3 q(p.x, 0, p.z);
    for (size_t i = 0; i + 1 < line_.size(); ++i) {
        const Vec3 a(line_[i].x, 0, line_[i].z), b(line_[i + 1].x, 0, line_[i + 1].z);
        const Vec3 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        // Clamping keeps the nearest point on the segment; without segments the result stays
        // infinity.
        const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

int TrackRoad::NearestSection(const Vec3& p) const {
    int best = 0;
    float bestD = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < sections_.size(); ++i) {
        const float d = glm::length(Flat(sections_[i].centre - p));
        if (d < bestD) {
            bestD = d;
            best = int(i);
        }
    }
    return best;
}

}  // namespace sky
