#pragma once
// Builders of the procedural meshes: unit primitives, ground planes and strips extruded along a path (roads
// and their sides). Every mesh comes with normals, uvs and bounds; vertex colours are white.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Mesh.h"

namespace sky {

struct ExtrudeOptions {
    bool closed = false;            // the path is a loop: its last point joins its first
    float uvLength = 10;            // world units of path per repeat of the texture along it (v)
    bool uvAcrossByLength = false;  // u follows the profile's length instead of running 0..1 across it
};

class Primitives {
public:
    static std::shared_ptr<Mesh> Box(const Vec3& size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    // A subdivided icosahedron: each of its 20 faces split into frequency^2 triangles, every corner on the
    // sphere (one at the top pole); uvs as Sphere's, the corners on the seam doubled.
    static std::shared_ptr<Mesh> Geosphere(float radius = 0.5f, int frequency = 5);
    // The default sphere (a geodesic one) with coarser stand-ins for small spans on screen (Mesh::coarser),
    // each within a pixel of the round surface where it is drawn: a stand-in's corners stand outside the
    // surface as far as its faces fall inside it.
    static std::shared_ptr<Mesh> SphereWithCoarser();
    // The faces of a mesh round the origin whose normals lean toward +y (or lie across it), with the corners
    // they use: Mesh::frontHalf.
    static std::shared_ptr<Mesh> FrontHalf(const Mesh& round);
    // A flat round polygon facing +y, centred on the origin (a fan from its first corner).
    static std::shared_ptr<Mesh> Disc(float radius = 0.5f, int segments = 48);
    // The default sphere's outline (Mesh::outline): 48 corners on the circle, and coarser ones straddling it
    // (32, 24, 16, 12, 8 and 6 corners) each within 0.7 px of the round outline where it is drawn.
    static std::shared_ptr<Mesh> DiscWithCoarser();
    // Mesh::uprightHalves of a cylinder or tube round the y axis.
    static void MakeUprightHalves(Mesh& upright);
    // How far a sphere mesh centred on the origin falls inside its round surface at worst: the least distance
    // of its triangles' planes from the centre, short of the radius, as a fraction of the radius.
    static float RoundnessError(const Mesh& sphere);
    // Upright, centred on the origin, capped at both ends (without caps: an open tube, for a post whose ends
    // are always hidden, in the ground and in what it holds up).
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 24, bool caps = true);
    // The default cylinder and tube with coarser stand-ins, as SphereWithCoarser: 24 sides, and 16, 12, 8, 6
    // and 4 below spans of 144, 81, 35, 20 and 8 px, each within 0.7 px of the round side.
    static std::shared_ptr<Mesh> CylinderWithCoarser();
    static std::shared_ptr<Mesh> TubeWithCoarser();
    // Facing +y, centred on the origin, split into cells (the fog and lighting look smoother on large planes).
    static std::shared_ptr<Mesh> Plane(const Vec2& size = {10, 10}, int cellsX = 10, int cellsZ = 10);
    // Facing -z: toward a camera that looks along +z.
    static std::shared_ptr<Mesh> Quad(const Vec2& size = {1, 1});
    // Sweeps a cross-section along a path. profile: points (across, up) in the path's frame, left to right
    // seen along the path; its front faces point to the left of the left-to-right direction turned upward,
    // i.e. a flat profile from -w to +w faces up. The path frame keeps world up as its up.
    static std::shared_ptr<Mesh> Extrude(const std::vector<Vec3>& path, const std::vector<Vec2>& profile,
                                         const ExtrudeOptions& options = {});

    // Adds a quad centred on c with half-axes u and v; it faces cross(u, v).
    static void AddQuad(Mesh& m, const Vec3& c, const Vec3& u, const Vec3& v);
};

}  // namespace sky
