#pragma once
// A flat grid over a triangle mesh's bounding tree, for rays (physics internals). Bullet's ray against a mesh
// walks the whole quantized tree from its root; a long winding road makes its upper boxes large and
// overlapping, so a wheel's short ray visits about a hundred nodes to reach the few triangles under it. The
// grid lists, per cell of the ground plan, the tree's leaves whose triangles reach into the cell (their plan,
// widened past the reach of Bullet's test at their edges), in the tree's own order. A ray takes the leaves of the cells
// it crosses, keeps those the tree walk would reach (the same box tests on the same quantized boxes) and runs Bullet's
// own ray-triangle test on their triangles in the walk's order: the same triangles in the same order, so the same hit,
// ties included.
//
// The triangle test is Bullet's, step for step, with each triangle's plane worked out once when the grid is
// built. A triangle whose plane the ray does not cross is turned away by two dot products, before the walk's
// box tests.
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

class btCollisionShape;
class btOptimizedBvh;
class btTriangleCallback;
class btTriangleRaycastCallback;

namespace sky {

class MeshRayGrid {
public:
    // The tree's leaves, with their triangles read from `vertices` and `indices` (three per triangle), the
    // arrays the tree was built from.
    MeshRayGrid(const btOptimizedBvh& tree, const std::vector<btVector3>& vertices, const std::vector<int>& indices);

    // The grid a world's mesh keeps beside its tree (MeshCollider), or null. Only an unscaled mesh: the tree's
    // walk scales the triangles it reads, the grid keeps them as built.
    static const MeshRayGrid* Of(const btCollisionShape* shape);

    // The ray from the callback's m_from to its m_to (mesh space) against every triangle whose leaf the tree's
    // ray walk would reach, in its order, as the callback's own triangle test does it: each hit goes to its
    // reportHit, and m_hitFraction is the closest so far.
    void Raycast(btTriangleRaycastCallback& callback) const;

    // The triangles listed in the cells the box lo..hi (mesh space) reaches whose leaf's bounds meet the box, in
    // the tree's order: of those Bullet's walk of the tree for that box reaches, all but the ones whose ground plan
    // lies more than twice their listing's widening (two centimetres at least) clear of the box, which a shape
    // inside the box, grown by its contact reach, cannot touch.
    void ProcessBox(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi) const;

    int cellCount() const { return cellsX_ * cellsZ_; }
    float cellSize() const { return cellSize_; }  // metres
    float originX() const { return originX_; }    // the grid's corner, mesh space: cell borders lie a cell apart

private:
    // What a ray looks at first: the leaf's triangle's plane as Bullet's ray test works it out, the normal
    // (edge 1 x edge 2, not unit length) and its dot product with the first corner.
    struct Plane {
        btVector3 normal;
        btScalar offset = 0;
    };
    struct Leaf {
        unsigned short quantizedMin[3]{}, quantizedMax[3]{};  // the tree's box of the leaf
        btVector3 bounds[2];                                  // the same box, unquantized as the walk does
        btVector3 triangle[3];                                // mesh space, metres
        int part = 0, index = 0;                              // the triangle's mesh part and number
    };
    // The walk's set-up for one ray: its slabs and its quantized box, made when a triangle first needs them.
    struct RayBox;

    // Metres around a triangle where Bullet's test may still find it, rounding included.
    static float HitReach(const btVector3 (&triangle)[3]);
    // A triangle's ground plan widened by `reach`: along the normal in the plan of each edge not seen end-on,
    // the span the plan covers.
    struct Plan {
        struct Edge {
            float axisX = 0, axisZ = 0;  // the unit normal
            float lo = 0, hi = 0;        // metres along it
        };
        Edge edges[3];
        int count = 0;
        float reach = 0;  // metres
    };
    static Plan PlanOf(const btVector3 (&triangle)[3], float reach);
    // The plan meets the cell's square.
    bool PlanMeetsCell(const Plan& plan, int x, int z) const;
    void CellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) const;
    int CellOf(float v, float origin, int count) const;
    // Marks the leaves of the cells the ray from `from` to `to` crosses (a column at a time, each column's
    // cells within the ray's reach across it, and a margin), each once.
    void MarkCrossed(const btVector3& from, const btVector3& to, int x0, int x1) const;
    void MarkCells(int x, int z0, int z1) const;
    // Bullet's triangle test of the leaf at `i`, with the walk's box tests of its leaf.
    void Test(btTriangleRaycastCallback& callback, uint32_t i, RayBox& box) const;

    const btOptimizedBvh& tree_;
    std::vector<Plane> planes_;         // per leaf, in the tree's node order
    std::vector<Leaf> leaves_;          // in the tree's node order
    std::vector<uint32_t> cellStart_;   // per cell (x fastest), where its leaves start in cellLeaves_; one more
    std::vector<uint32_t> cellLeaves_;  // leaf positions, rising within a cell
    float originX_ = 0, originZ_ = 0;   // the grid's corner, mesh space, metres
    float cellSize_ = 4;                // metres
    float cellsPerMetre_ = 0.25f;
    int cellsX_ = 0, cellsZ_ = 0;
    mutable std::vector<uint64_t> marked_;  // a bit per leaf, for a ray or box in several cells; left clear
};

}  // namespace sky
