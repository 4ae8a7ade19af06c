#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace sky {

namespace {
constexpr float kCellSize = 4;       // metres: a road's triangles span its width, a few cells
constexpr float kLeafSlack = 0.01f;  // metres a leaf's box is widened by when listed, against rounding
constexpr int kMaxCells = 1 << 20;   // a mesh larger than this many cells gets larger cells
}  // namespace

MeshRayGrid::MeshRayGrid(const btOptimizedBvh& tree, const std::vector<btVector3>& vertices,
                         const std::vector<int>& indices)
    : tree_(tree) {
    auto& nodes = const_cast<btOptimizedBvh&>(tree).getQuantizedNodeArray();
    // The root's escape index is the number of nodes in use (the array holds one more).
    const int used = nodes.size() == 0 ? 0 : nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < used; ++i) {
        const btQuantizedBvhNode& n = nodes[i];
        if (!n.isLeafNode()) continue;
        Leaf leaf;
        std::copy_n(n.m_quantizedAabbMin, 3, leaf.quantizedMin);
        std::copy_n(n.m_quantizedAabbMax, 3, leaf.quantizedMax);
        leaf.bounds[0] = tree.unQuantize(n.m_quantizedAabbMin);
        leaf.bounds[1] = tree.unQuantize(n.m_quantizedAabbMax);
        leaf.part = n.getPartId();
        leaf.index = n.getTriangleIndex();
        for (int k = 0; k < 3; ++k)
            leaf.triangle[k] = vertices[size_t(indices[size_t(leaf.index) * 3 + size_t(k)])];
        lo.setMin(leaf.bounds[0]);
        hi.setMax(leaf.bounds[1]);
        leaves_.push_back(leaf);
    }
    if (leaves_.empty()) return;
    cellSize_ = kCellSize;
    while ((hi.x() - lo.x()) / cellSize_ * (hi.z() - lo.z()) / cellSize_ > kMaxCells)
        cellSize_ *= 2;
    originX_ = lo.x() - kLeafSlack;
    originZ_ = lo.z() - kLeafSlack;
    cellsX_ = int((hi.x() - lo.x() + 2 * kLeafSlack) / cellSize_) + 1;
    cellsZ_ = int((hi.z() - lo.z() + 2 * kLeafSlack) / cellSize_) + 1;
    // Two passes: count per cell, then fill; leaves go in order, so each cell's list rises.
    cellStart_.assign(size_t(cellCount()) + 1, 0);
    const btVector3 slack(kLeafSlack, kLeafSlack, kLeafSlack);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
        if (pass == 1) cellLeaves_.resize(cellStart_.back());
        for (size_t i = 0; i < leaves_.size(); ++i) {
            int x0, x1, z0, z1;
            CellRange(leaves_[i].bounds[0] - slack, leaves_[i].bounds[1] + slack, x0, x1, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const size_t cell = size_t(z) * size_t(cellsX_) + size_t(x);
                    if (pass == 0) ++cellStart_[cell + 1];
                    else cellLeaves_[fill[cell]++] = uint32_t(i);
                }
        }
        if (pass == 0)
            for (size_t c = 1; c < cellStart_.size(); ++c)
                cellStart_[c] += cellStart_[c - 1];
    }
}

void MeshRayGrid::CellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) const {
    auto cell = [this](float v, float origin, int count) {
        return std::clamp(int(std::floor((v - origin) / cellSize_)), 0, count - 1);
    };
    x0 = cell(lo.x(), originX_, cellsX_);
    x1 = cell(hi.x(), originX_, cellsX_);
    z0 = cell(lo.z(), originZ_, cellsZ_);
    z1 = cell(hi.z(), originZ_, cellsZ_);
}

void MeshRayGrid::Gather(int x0, int x1, int z0, int z1, const uint32_t*& first, const uint32_t*& last) const {
    if (x0 == x1 && z0 == z1) {
        const size_t cell = size_t(z0) * size_t(cellsX_) + size_t(x0);
        first = cellLeaves_.data() + cellStart_[cell];
        last = cellLeaves_.data() + cellStart_[cell + 1];
    } else {
        scratch_.clear();
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const size_t cell = size_t(z) * size_t(cellsX_) + size_t(x);
                scratch_.insert(scratch_.end(), cellLeaves_.begin() + cellStart_[cell],
                                cellLeaves_.begin() + cellStart_[cell + 1]);
            }
        std::sort(scratch_.begin(), scratch_.end());
        scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
        first = scratch_.data();
        last = first + scratch_.size();
    }
}

void MeshRayGrid::Raycast(btTriangleCallback& callback, const btVector3& from, const btVector3& to) const {
    if (leaves_.empty()) return;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    int x0, x1, z0, z1;
    CellRange(lo, hi, x0, x1, z0, z1);
    const uint32_t* first;
    const uint32_t* last;
    Gather(x0, x1, z0, z1, first, last);
    if (first == last) return;  // no triangle near (a wheel over the road, far from the walls' triangles)
    // The walk's set-up: the ray's slabs and its quantized box.
    btVector3 inverse = to - from;
    inverse.safeNormalize();
    const btScalar lambdaMax = inverse.dot(to - from);
    for (int i = 0; i < 3; ++i)
        inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / inverse[i];
    const unsigned int sign[3] = {inverse[0] < 0, inverse[1] < 0, inverse[2] < 0};
    unsigned short qlo[3], qhi[3];
    tree_.quantizeWithClamp(qlo, lo, 0);
    tree_.quantizeWithClamp(qhi, hi, 1);
    for (const uint32_t* it = first; it != last; ++it) {
        const Leaf& leaf = leaves_[*it];
        if (!testQuantizedAabbAgainstQuantizedAabb(qlo, qhi, leaf.quantizedMin, leaf.quantizedMax)) continue;
        btScalar param = 1;
        if (!btRayAabb2(from, inverse, sign, leaf.bounds, param, 0, lambdaMax)) continue;
        btVector3 triangle[3] = {leaf.triangle[0], leaf.triangle[1], leaf.triangle[2]};
        callback.processTriangle(triangle, leaf.part, leaf.index);
    }
}

}  // namespace sky
