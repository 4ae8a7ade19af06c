#include "platform/render/Mesh.h"

#include "platform/core/DataChecks.h"

#include <algorithm>
#include <atomic>

#include "platform/render/MeshLoader.h"

namespace sky {

namespace {
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace

Mesh::Mesh() : id_(NextMeshId()) {}

std::shared_ptr<Mesh> Mesh::LoadAsset(const std::string& relativePath) { return MeshLoader::Load(relativePath); }

const Mesh& Mesh::ForScreenSpan(float pixels) const {
    const Mesh* m = this;
    while (m->coarser && pixels < m->coarserBelowPixels)
        m = m->coarser.get();
    return *m;
}

const std::vector<Mesh::Chunk>& Mesh::Chunks() const {
    if (chunksVersion_ == version_) return chunks_;
    chunksVersion_ = version_;
    chunks_.clear();
    // Worth it only where the mesh reaches well out of a view (ground, roads) and has triangles to spare.
    constexpr float kLargeExtent = 25;
    const Vec3& e = bounds_.extents;
    const size_t triangles = indices.size() / 3, run = 3 * size_t(kChunkTriangles);
    if (triangles < 4 * size_t(kChunkTriangles) || std::max({e.x, e.y, e.z}) <= kLargeExtent) return chunks_;
    for (size_t first = 0; first < triangles * 3; first += run) {
        Chunk& c = chunks_.emplace_back();
        c.firstIndex = uint32_t(first);
        c.indexCount = uint32_t(std::min(run, triangles * 3 - first));
        Vec3 lo(1e30f), hi(-1e30f);
        for (size_t i = first; i < first + c.indexCount; ++i) {
            // An index past the vertices leaves the mesh undrawn (the backend refuses it); it bounds nothing.
            if (indices[i] >= positions.size()) continue;
            lo = glm::min(lo, positions[indices[i]]);
            hi = glm::max(hi, positions[indices[i]]);
        }
        c.bounds = lo.x <= hi.x ? Bounds::FromMinMax(lo, hi) : Bounds{};
    }
    return chunks_;
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Unnormalised: larger triangles weigh more.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals)
        n = glm::length(n) > 1e-12f ? glm::normalize(n) : kUp;
    MarkChanged();
}

void Mesh::Append(const Mesh& other, const Mat4& m) {
    const uint32_t base = uint32_t(positions.size());
    // Keeps normals perpendicular under uneven scale: with scale (2,1,1), normal (1,1,0) becomes
    // (0.5,1,0) before normalising. The matrix must be invertible, so no axis may have scale 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    // Mirroring placements turn triangles inside out; swap two corners to keep them facing outward.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    const size_t count = other.positions.size();
    for (size_t i = 0; i < count; ++i) {
        positions.push_back(Vec3(m * Vec4(other.positions[i], 1)));
        normals.push_back(i < other.normals.size() ? glm::normalize(normalMatrix * other.normals[i]) : kUp);
        uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0));
        colors.push_back(i < other.colors.size() ? other.colors[i] : Color{});
    }
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        // With 24 vertices already present, the other mesh's index 3 becomes 27.
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
    RecalculateBounds();
    MarkChanged();
}

namespace {
// Models: mesh files and glTF files (their .bin buffers are read through them).
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) {
                                  return DataChecks::StartsWith(p, "models/") &&
                                         (DataChecks::EndsWith(p, ".json") || DataChecks::EndsWith(p, ".gltf") ||
                                          DataChecks::EndsWith(p, ".glb"));
                              },
                              [](const std::string& p) { Mesh::LoadAsset(p); }});
}  // namespace

}  // namespace sky
