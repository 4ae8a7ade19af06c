#pragma once
// Triangle geometry: positions, normals, uvs, vertex colours and indices, with the local bounds. Meshes are
// shared assets: built-in primitives ("primitives/box", "primitives/sphere", "primitives/cylinder",
// "primitives/tube", "primitives/plane", "primitives/quad") and low-poly models composed of primitives in a JSON file
// under assets/models/ or glTF 2.0 model files (see MeshLoader.h, GltfModel.h). Code builds others (roads) with
// Primitives.h and may edit them in place.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace sky {

class Mesh final : public Asset {
public:
    Mesh();

    // A built-in primitive or a model file; throws std::runtime_error on a bad name or file.
    static std::shared_ptr<Mesh> LoadAsset(const std::string& relativePath);

    int vertexCount() const { return int(positions.size()); }
    int triangleCount() const { return int(indices.size() / 3); }

    // Call after editing the arrays below.
    void RecalculateBounds();
    void RecalculateNormals();  // smooth normals from the triangles
    void MarkChanged() { ++version_; }
    // Appends another mesh's triangles placed by `m` (composing a model of parts).
    void Append(const Mesh& other, const Mat4& m = Mat4(1.0f));

    const Bounds& bounds() const { return bounds_; }
    uint64_t id() const { return id_; }            // unique for the process' lifetime
    uint32_t version() const { return version_; }  // grows with every change: the backend uploads again

    // Per vertex; normals, uvs and colors are either empty or as long as positions.
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    // Three per triangle; a triangle's front face is the side its cross(b - a, c - a) points to.
    std::vector<uint32_t> indices;

    // A stand-in with fewer triangles, drawn instead of this mesh where the mesh's bounds span fewer than
    // coarserBelowPixels on screen (far scenery): the same shape to within about a pixel (null: none). It may
    // have a coarser one of its own.
    std::shared_ptr<Mesh> coarser;
    float coarserBelowPixels = 0;
    // This mesh or the coarsest stand-in that still suits a span of `pixels` on screen.
    const Mesh& ForScreenSpan(float pixels) const;
    // For a round mesh (a sphere: convex about its centre, the same after any turn about it), the faces whose
    // normals lean toward +y (null: none). Turned so that +y points from the centre toward the eye it shows
    // what the whole mesh, turned alike, shows from there: a face leaning the other way is never seen from
    // outside. Half the triangles and corners reach the driver.
    std::shared_ptr<Mesh> frontHalf;
    // For a sphere drawn flat (unlit and see-through: no shading shows its surface, and it writes no depth), the
    // disc its outline fills, facing +y, with coarser stand-ins (null: none). Drawn across the sphere's tangent
    // circle as seen from the eye, turned to face it, it covers the pixels the sphere covers.
    std::shared_ptr<Mesh> outline;
    // For a mesh round about its y axis (a cylinder, a tube; its corners' greatest distance from the axis is its
    // box's half-size along x or z), the faces an eye can see of it, sides leaning toward +z, from below its
    // bottom [0], level with its side [1] and above its top [2] (null: none). Turned about y so that +z points
    // toward the eye, as frontHalf.
    std::shared_ptr<Mesh> uprightHalves[3];
    // Drawn into the sun's shadow map in place of this mesh (null: this mesh itself): the same outline to
    // within a fraction of a shadow-map texel from fewer triangles, its corners shared between triangles
    // where this mesh repeats them for flat shading (the shadow map needs positions alone).
    std::shared_ptr<Mesh> shadowCaster;

    // A run of consecutive triangles (indices firstIndex .. firstIndex + indexCount) and the box holding them.
    struct Chunk {
        uint32_t firstIndex = 0, indexCount = 0;
        Bounds bounds;
    };
    // A large mesh of many triangles (a road along its track) in runs of kChunkTriangles, each drawn, culled
    // and lit by blob shadows on its own, so the parts out of view or away from a shadow cost nothing: meshes
    // that are built in order along their length (extrusions, grids) make compact runs. Empty for the rest.
    // Worked out when first asked for after a change.
    const std::vector<Chunk>& Chunks() const;
    static constexpr uint32_t kChunkTriangles = 128;

private:
    Bounds bounds_;
    mutable std::vector<Chunk> chunks_;
    mutable uint32_t chunksVersion_ = 0;
    uint64_t id_;
    uint32_t version_ = 1;
};

}  // namespace sky
