#pragma once
// A road surface built from a chain of centre points: a smooth ribbon of the given width through them (a
// Catmull-Rom curve), with short straight aprons before the first point and after the last. The same triangles
// serve the road's mesh collider, its navigation mesh and its renderer.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Mesh;

class TrackRoad {
public:
    // samplesPerSegment: curve points between two centre points; apron: straight length at each end, metres.
    TrackRoad(const std::vector<Vec3>& centre, float width, int samplesPerSegment = 8, float apron = 40);

    const std::vector<Vec3>& vertices() const { return vertices_; }    // left and right edge, pairwise
    const std::vector<uint32_t>& indices() const { return indices_; }  // triangles facing up
    const std::vector<Vec3>& centreLine() const { return line_; }      // the sampled curve
    float width() const { return width_; }

    // The same triangles as a render mesh: normals up, u across the road (0 left edge, 1 right), v along it
    // in road widths (a square texture repeats without stretching).
    std::shared_ptr<Mesh> MakeMesh() const;

    // Horizontal distance from p to the centre line, metres (over the road while below width / 2).
    float DistanceFromCentre(const Vec3& p) const;

private:
    std::vector<Vec3> line_;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    float width_;
};

}  // namespace sky
