#pragma once
// A road surface built from a chain of centre points: a smooth ribbon through them (a Catmull-Rom curve) with
// straight aprons before the first point and after the last. Each point may set its own width, tilt and side
// walls; turns may also tilt into themselves on their own (banking). The road is cut into cross-sections a few
// metres apart; the same surface triangles serve the road's mesh collider, its navigation mesh and its
// renderer, and the sections place the road's trigger volumes (TrackVolumes).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Mesh;

// Side walls along the road's edges, as a mask.
enum TrackWalls : int32_t { kWallsNone = 0, kWallLeft = 1, kWallRight = 2, kWallsBoth = 3 };

struct TrackRoadPoint {
    Vec3 position{0};    // centre of the road surface, world, metres
    float width = 0;     // road width here, metres; 0 takes the shape's width
    float bank = 0;      // tilt here on top of the automatic banking, degrees; positive lowers the right edge
    int32_t walls = -1;  // walls from here to the next point (TrackWalls); -1 takes the shape's walls
    float shift = 0;     // the road's centre passes this far right of the point, metres (negative: left)
};

struct TrackRoadShape {
    float width = 25;               // road width where a point does not set one, metres
    float banking = 0;              // tilt of the tightest turns, degrees (0: flat turns)
    float bankingRadius = 30;       // turns of this radius or tighter get the full banking, metres
    int32_t walls = kWallsNone;     // walls where a point does not set them (TrackWalls)
    float wallHeight = 1.2f;        // above the road surface, metres
    float wallThickness = 0.6f;     // metres
    float startApron = 40;          // straight road before the first point, metres
    float runOff = 40;              // straight road after the last point, metres
    float sampleSpacing = 4;        // distance between cross-sections, metres
    int32_t samplesPerSegment = 0;  // fixed cross-sections per point-to-point segment instead (0: by spacing)
    float thickness = 2;            // depth of the slab under the road (looks only), metres
};

// One cross-section of the road.
struct TrackSection {
    Vec3 centre{0};         // world, metres
    Vec3 forward{0, 0, 1};  // along the road (follows hills)
    Vec3 right{1, 0, 0};    // across the road, toward its right edge (follows the tilt)
    Vec3 up{0, 1, 0};       // the surface normal
    float halfWidth = 0;    // metres
    float along = 0;        // distance from the road's start along the centre line, metres
    float segment = 0;      // position in point indices: 2.5 is half-way from point 2 to 3; < 0 on the start
                            // apron, > last index on the run-off
    float bank = 0;         // tilt, degrees (positive: right edge lower)
    int32_t walls = 0;      // walls from this section to the next (TrackWalls)
    Vec3 leftEdge() const { return centre - right * halfWidth; }
    Vec3 rightEdge() const { return centre + right * halfWidth; }
};

class TrackRoad {
public:
    // A ribbon of one width with no tilt and no walls. samplesPerSegment: curve points between two centre
    // points; apron: straight length at each end, metres.
    TrackRoad(const std::vector<Vec3>& centre, float width, int samplesPerSegment = 8, float apron = 40);
    // A shaped road; fewer than two points give an empty road.
    TrackRoad(const std::vector<TrackRoadPoint>& points, const TrackRoadShape& shape);

    const std::vector<Vec3>& vertices() const { return vertices_; }          // left and right edge, pairwise
    const std::vector<uint32_t>& indices() const { return indices_; }        // triangles facing up
    const std::vector<Vec3>& centreLine() const { return line_; }            // the sampled curve
    const std::vector<TrackSection>& sections() const { return sections_; }  // one per centre-line point
    const TrackRoadShape& shape() const { return shape_; }
    float width() const { return shape_.width; }
    float length() const { return sections_.empty() ? 0 : sections_.back().along; }
    bool empty() const { return sections_.size() < 2; }

    // The solid walls' triangles, world space (empty without walls).
    const std::vector<Vec3>& wallVertices() const { return wallVertices_; }
    const std::vector<uint32_t>& wallIndices() const { return wallIndices_; }

    // The surface as a render mesh: normals from the tilt, u across the road (0 left edge, 1 right), v along
    // it in road widths (a square texture repeats without stretching). `columns` strips across the road keep a
    // texture's lines straight where the road's width changes.
    std::shared_ptr<Mesh> MakeMesh(int columns = 1) const;
    // The slab's sides and underside, its end faces and the walls, as a render mesh.
    std::shared_ptr<Mesh> MakeSideMesh() const;

    // Horizontal distance from p to the centre line, metres (over the road while below width / 2).
    float DistanceFromCentre(const Vec3& p) const;
    // Index of the section whose centre is horizontally nearest to p.
    int NearestSection(const Vec3& p) const;

private:
    void Sample(const std::vector<TrackRoadPoint>& points);
    void LimitWidthInTightTurns();
    void BankTurns();
    void MakeFrames();
    void MakeSurface();
    void MakeWalls();

    TrackRoadShape shape_;
    std::vector<Vec3> line_;
    std::vector<TrackSection> sections_;
    std::vector<float> shifts_;  // per section: the road's centre right of the curve, metres
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Vec3> wallVertices_;
    std::vector<uint32_t> wallIndices_;
    std::vector<Vec3> wallNormals_;  // per wall vertex, for drawing
    bool flatAprons_ = false;        // aprons of one section each (the fixed-count road)
};

}  // namespace sky
