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
}  // namespace

TrackRoad::TrackRoad(const std::vector<Vec3>& centre, float width, int samples, float apron) : width_(width) {
    if (centre.size() < 2) return;
    samples = std::max(1, samples);
    const size_t n = centre.size();
    const Vec3 startDir = FlatDir(centre[1] - centre[0]);
    const Vec3 endDir = FlatDir(centre[n - 1] - centre[n - 2]);
    if (apron > 0) line_.push_back(centre[0] - startDir * apron);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vec3 p0 = i > 0 ? centre[i - 1] : centre[0] - (centre[1] - centre[0]);
        const Vec3 p3 = i + 2 < n ? centre[i + 2] : centre[n - 1] + (centre[n - 1] - centre[n - 2]);
        for (int s = 0; s < samples; ++s)
            line_.push_back(CatmullRom(p0, centre[i], centre[i + 1], p3, float(s) / float(samples)));
    }
    line_.push_back(centre[n - 1]);
    if (apron > 0) line_.push_back(centre[n - 1] + endDir * apron);

    const float half = width * 0.5f;
    for (size_t i = 0; i < line_.size(); ++i) {
        const Vec3 prev = line_[i > 0 ? i - 1 : i];
        const Vec3 next = line_[i + 1 < line_.size() ? i + 1 : i];
        const Vec3 d = FlatDir(next - prev);
        const Vec3 right(d.z, 0, -d.x);
        vertices_.push_back(line_[i] - right * half);
        vertices_.push_back(line_[i] + right * half);
    }
    for (uint32_t i = 0; i + 1 < uint32_t(line_.size()); ++i) {
        const uint32_t l0 = 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        // Wound so the face normal points up: cross(b - a, c - a).y > 0.
        for (auto tri : {std::array<uint32_t, 3>{l0, l1, r0}, std::array<uint32_t, 3>{r0, l1, r1}}) {
            const Vec3 nrm = glm::cross(vertices_[tri[1]] - vertices_[tri[0]], vertices_[tri[2]] - vertices_[tri[0]]);
            if (nrm.y < 0) std::swap(tri[1], tri[2]);
            indices_.insert(indices_.end(), tri.begin(), tri.end());
        }
    }
}

std::shared_ptr<Mesh> TrackRoad::MakeMesh() const {
    auto mesh = std::make_shared<Mesh>();
    mesh->positions = vertices_;
    mesh->normals.assign(vertices_.size(), Vec3(0, 1, 0));
    float along = 0;
    for (size_t i = 0; i < line_.size(); ++i) {
        if (i > 0) along += glm::length(line_[i] - line_[i - 1]);
        const float v = width_ > 0 ? along / width_ : 0;
        mesh->uvs.emplace_back(0, v);
        mesh->uvs.emplace_back(1, v);
    }
    mesh->indices = indices_;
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
        const float t = len2 > 0 ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0;
        best = std::min(best, glm::length(q - (a + ab * t)));
    }
    return best;
}

}  // namespace sky
