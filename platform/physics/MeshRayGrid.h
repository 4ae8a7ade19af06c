#pragma once
// A flat grid over a triangle mesh's bounding tree, for rays (physics internals). Bullet's ray against a mesh
// walks the whole quantized tree from its root; a long winding road makes its upper boxes large and
// overlapping, so a wheel's short ray visits about a hundred nodes to reach the few triangles under it. The
// grid lists, per cell of the ground plan, the tree's leaves whose boxes reach into the cell, in the tree's
// own order. A ray takes the leaves of the cells it crosses, keeps those the tree walk would reach (the same
// box tests on the same quantized boxes) and hands their triangles to the ray's callback in the walk's order:
// the same triangles in the same order, so the same hit, ties included.
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

class btOptimizedBvh;
class btTriangleCallback;

namespace sky {

class MeshRayGrid {
public:
    // The tree's leaves, with their triangles read from `vertices` and `indices` (three per triangle), the
    // arrays the tree was built from.
    MeshRayGrid(const btOptimizedBvh& tree, const std::vector<btVector3>& vertices, const std::vector<int>& indices);

    // Every triangle whose leaf the tree's ray walk from `from` to `to` (mesh space) would reach, in its order.
    void Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const;

    int cellCount() const { return cellsX_ * cellsZ_; }

private:
    struct Leaf {
        unsigned short quantizedMin[3]{}, quantizedMax[3]{};  // the tree's box of the leaf
        btVector3 bounds[2];                                  // the same box, unquantized as the walk does
        btVector3 triangle[3];                                // mesh space, metres
        int part = 0, index = 0;                              // the triangle's mesh part and number
    };
    void CellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) const;
    // The leaves listed in the cells x0..x1, z0..z1, each once, rising: [first, last).
    void Gather(int x0, int x1, int z0, int z1, const uint32_t*& first, const uint32_t*& last) const;

    const btOptimizedBvh& tree_;
    std::vector<Leaf> leaves_;          // in the tree's node order
    std::vector<uint32_t> cellStart_;   // per cell (x fastest), where its leaves start in cellLeaves_; one more
    std::vector<uint32_t> cellLeaves_;  // leaf positions, rising within a cell
    float originX_ = 0, originZ_ = 0;   // the grid's corner, mesh space, metres
    float cellSize_ = 4;                // metres
    int cellsX_ = 0, cellsZ_ = 0;
    mutable std::vector<uint32_t> scratch_;  // leaves of a ray crossing several cells
};

}  // namespace sky
