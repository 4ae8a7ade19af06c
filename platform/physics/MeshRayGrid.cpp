#include "platform/physics/MeshRayGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace sky {

namespace {
constexpr float kCellSize = 2;       // metres: a road's triangles span its width, several cells
constexpr float kLeafSlack = 0.01f;  // metres a leaf's box is widened by when listed, against rounding
constexpr int kMaxCells = 1 << 20;   // a mesh larger than this many cells gets larger cells
// Metres a ray's reach across a column of cells is widened by, against rounding, and how that grows with
// the distance from the mesh's origin: well above the float error of the ray's coordinates.
constexpr float kReachMargin = 0.05f;
constexpr float kReachMarginPerMetre = 4e-6f;
}  // namespace

// The walk's set-up for a ray: its slabs and quantized box, as Bullet's ray walk of the tree makes them.
struct MeshRayGrid::RayBox {
    RayBox(const btOptimizedBvh& tree, const btVector3& from, const btVector3& to) : tree(tree), from(from), to(to) {}

    // The walk reaches the leaf: its quantized box meets the ray's, and the ray meets its box.
    bool Reaches(const Leaf& leaf) {
        if (!ready) Prepare();
        if (!testQuantizedAabbAgainstQuantizedAabb(quantizedLo, quantizedHi, leaf.quantizedMin, leaf.quantizedMax))
            return false;
        btScalar param = 1;
        return btRayAabb2(from, inverse, sign, leaf.bounds, param, 0, lambdaMax);
    }

private:
    void Prepare() {
        ready = true;
        btVector3 lo = from, hi = from;
        lo.setMin(to);
        hi.setMax(to);
        inverse = to - from;
        inverse.safeNormalize();
        lambdaMax = inverse.dot(to - from);
        for (int i = 0; i < 3; ++i) {
            inverse[i] = inverse[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / inverse[i];
            sign[i] = inverse[i] < 0;
        }
        tree.quantizeWithClamp(quantizedLo, lo, 0);
        tree.quantizeWithClamp(quantizedHi, hi, 1);
    }

    const btOptimizedBvh& tree;
    const btVector3 from, to;
    bool ready = false;
    btVector3 inverse;
    unsigned int sign[3] = {};
    btScalar lambdaMax = 0;
    unsigned short quantizedLo[3] = {}, quantizedHi[3] = {};
};

const MeshRayGrid* MeshRayGrid::Of(const btCollisionShape* shape) {
    if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || !shape->getUserPointer()) return nullptr;
    if (shape->getLocalScaling() != btVector3(1, 1, 1)) return nullptr;
    return static_cast<const MeshRayGrid*>(shape->getUserPointer());
}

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
        // The plane as Bullet's triangle test computes it, operation for operation.
        Plane plane;
        plane.normal = (leaf.triangle[1] - leaf.triangle[0]).cross(leaf.triangle[2] - leaf.triangle[0]);
        plane.offset = leaf.triangle[0].dot(plane.normal);
        lo.setMin(leaf.bounds[0]);
        hi.setMax(leaf.bounds[1]);
        leaves_.push_back(leaf);
        planes_.push_back(plane);
    }
    if (leaves_.empty()) return;
    marked_.assign((leaves_.size() + 63) / 64, 0);
    cellSize_ = kCellSize;
    while ((hi.x() - lo.x()) / cellSize_ * (hi.z() - lo.z()) / cellSize_ > kMaxCells)
        cellSize_ *= 2;
    cellsPerMetre_ = 1 / cellSize_;  // a power of two: the same cells as a division
    originX_ = lo.x() - kLeafSlack;
    originZ_ = lo.z() - kLeafSlack;
    cellsX_ = int((hi.x() - lo.x() + 2 * kLeafSlack) / cellSize_) + 1;
    cellsZ_ = int((hi.z() - lo.z() + 2 * kLeafSlack) / cellSize_) + 1;
    // Two passes: count per cell, then fill; leaves go in order, so each cell's list rises. A leaf is listed
    // in the cells its triangle's ground plan reaches, widened past where Bullet's test can still find it.
    cellStart_.assign(size_t(cellCount()) + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
        if (pass == 1) cellLeaves_.resize(cellStart_.back());
        for (size_t i = 0; i < leaves_.size(); ++i) {
            const Leaf& leaf = leaves_[i];
            const float reach = HitReach(leaf.triangle);
            const Plan plan = PlanOf(leaf.triangle, reach);
            const btVector3 widen(reach, reach, reach);
            int x0, x1, z0, z1;
            CellRange(leaf.bounds[0] - widen, leaf.bounds[1] + widen, x0, x1, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    if (!PlanMeetsCell(plan, x, z)) continue;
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

float MeshRayGrid::HitReach(const btVector3 (&triangle)[3]) {
    // Bullet's test takes a point up to 1e-4 of the triangle's height onto an edge outside that edge; twice
    // the longest edge's share, and the slack for rounding, is well clear of it.
    const float longest = std::sqrt(std::max(
        {triangle[0].distance2(triangle[1]), triangle[1].distance2(triangle[2]), triangle[2].distance2(triangle[0])}));
    return kLeafSlack + 2e-4f * longest;
}

MeshRayGrid::Plan MeshRayGrid::PlanOf(const btVector3 (&triangle)[3], float reach) {
    // Separating axes of the plan: each edge's normal in the plan. An edge seen end-on (a wall's upright edge)
    // gives no axis, which only keeps the leaf.
    Plan plan;
    plan.reach = reach;
    for (int e = 0; e < 3; ++e) {
        const btVector3 &a = triangle[e], &b = triangle[(e + 1) % 3], &c = triangle[(e + 2) % 3];
        float axisX = b.z() - a.z(), axisZ = a.x() - b.x();
        const float length = std::sqrt(axisX * axisX + axisZ * axisZ);
        if (!(length > 1e-6f)) continue;
        axisX /= length;
        axisZ /= length;
        const float pa = axisX * a.x() + axisZ * a.z(), pb = axisX * b.x() + axisZ * b.z();
        const float pc = axisX * c.x() + axisZ * c.z();
        Plan::Edge& edge = plan.edges[plan.count++];
        edge.axisX = axisX;
        edge.axisZ = axisZ;
        edge.lo = std::min({pa, pb, pc}) - reach;
        edge.hi = std::max({pa, pb, pc}) + reach;
    }
    return plan;
}

bool MeshRayGrid::PlanMeetsCell(const Plan& plan, int x, int z) const {
    // The cell's own axes are its range (CellRange); here each edge's normal, against the cell's square.
    const float half = cellSize_ / 2 + plan.reach;
    const float centreX = originX_ + (float(x) + 0.5f) * cellSize_, centreZ = originZ_ + (float(z) + 0.5f) * cellSize_;
    for (int e = 0; e < plan.count; ++e) {
        const Plan::Edge& edge = plan.edges[e];
        const float centre = edge.axisX * centreX + edge.axisZ * centreZ;
        const float extent = half * (std::abs(edge.axisX) + std::abs(edge.axisZ));
        if (edge.hi < centre - extent || edge.lo > centre + extent) return false;
    }
    return true;
}

// The cell of a coordinate, clamped to the grid (rising with the coordinate, which is all the lists need).
inline int MeshRayGrid::CellOf(float v, float origin, int count) const {
    const float f = (v - origin) * cellsPerMetre_;
    if (!(f > 0)) return 0;
    return f < float(count - 1) ? int(f) : count - 1;
}

inline void MeshRayGrid::CellRange(const btVector3& lo, const btVector3& hi, int& x0, int& x1, int& z0, int& z1) const {
    x0 = CellOf(lo.x(), originX_, cellsX_);
    x1 = CellOf(hi.x(), originX_, cellsX_);
    z0 = CellOf(lo.z(), originZ_, cellsZ_);
    z1 = CellOf(hi.z(), originZ_, cellsZ_);
}

void MeshRayGrid::MarkCells(int x, int z0, int z1) const {
    for (int z = z0; z <= z1; ++z) {
        const size_t cell = size_t(z) * size_t(cellsX_) + size_t(x);
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
            const uint32_t leaf = cellLeaves_[k];
            marked_[leaf >> 6] |= uint64_t(1) << (leaf & 63);
        }
    }
}

void MeshRayGrid::MarkCrossed(const btVector3& from, const btVector3& to, int x0, int x1) const {
    const float reach = std::max({std::abs(from.x()), std::abs(from.z()), std::abs(to.x()), std::abs(to.z())});
    const float margin = kReachMargin + kReachMarginPerMetre * reach;
    const float dx = to.x() - from.x(), dz = to.z() - from.z();
    const float loX = std::min(from.x(), to.x()), hiX = std::max(from.x(), to.x());
    for (int x = x0; x <= x1; ++x) {
        // The column's stretch of the ray, widened by the margin, as a part of the ray (0 at from, 1 at to).
        const float a = std::max(loX, originX_ + float(x) * cellSize_ - margin);
        const float b = std::min(hiX, originX_ + float(x + 1) * cellSize_ + margin);
        float ta = 0, tb = 1;
        if (dx != 0) {
            ta = std::clamp((a - from.x()) / dx, 0.0f, 1.0f);
            tb = std::clamp((b - from.x()) / dx, 0.0f, 1.0f);
        }
        const float za = from.z() + dz * ta, zb = from.z() + dz * tb;
        MarkCells(x, CellOf(std::min(za, zb) - margin, originZ_, cellsZ_),
                  CellOf(std::max(za, zb) + margin, originZ_, cellsZ_));
    }
}

inline void MeshRayGrid::Test(btTriangleRaycastCallback& callback, uint32_t i, RayBox& box) const {
    // Bullet's ray-triangle test, in its order of operations, so its fractions and normals to the bit. The
    // walk's box tests come after the plane's: a triangle is hit when it passes all of them, in any order.
    const Plane& plane = planes_[i];
    const btVector3& normal = plane.normal;
    btScalar distA = normal.dot(callback.m_from);
    distA -= plane.offset;
    btScalar distB = normal.dot(callback.m_to);
    distB -= plane.offset;
    if (distA * distB >= btScalar(0)) return;  // both ends on one side
    if ((callback.m_flags & btTriangleRaycastCallback::kF_FilterBackfaces) && distA <= btScalar(0)) return;
    const btScalar fraction = distA / (distA - distB);
    if (!(fraction < callback.m_hitFraction)) return;
    const Leaf& leaf = leaves_[i];
    if (!box.Reaches(leaf)) return;
    // Inside the triangle, with Bullet's tolerance at its edges (scaled by the triangle's size).
    btScalar tolerance = normal.length2();
    tolerance *= btScalar(-0.0001);
    btVector3 point;
    point.setInterpolate3(callback.m_from, callback.m_to, fraction);
    const btVector3 v0p = leaf.triangle[0] - point, v1p = leaf.triangle[1] - point;
    if (btScalar(v0p.cross(v1p).dot(normal)) < tolerance) return;
    const btVector3 v2p = leaf.triangle[2] - point;
    if (btScalar(v1p.cross(v2p).dot(normal)) < tolerance) return;
    if (btScalar(v2p.cross(v0p).dot(normal)) < tolerance) return;
    btVector3 unit = normal;
    unit.normalize();
    const bool flip = !(callback.m_flags & btTriangleRaycastCallback::kF_KeepUnflippedNormal) && distA <= btScalar(0);
    callback.m_hitFraction = callback.reportHit(flip ? -unit : unit, fraction, leaf.part, leaf.index);
}

void MeshRayGrid::Raycast(btTriangleRaycastCallback& callback) const {
    if (leaves_.empty()) return;
    const btVector3 from = callback.m_from, to = callback.m_to;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    int x0, x1, z0, z1;
    CellRange(lo, hi, x0, x1, z0, z1);
    RayBox box(tree_, from, to);
    if (x0 == x1 && z0 == z1) {
        // One cell (a wheel's ray): its list already rises.
        const size_t cell = size_t(z0) * size_t(cellsX_) + size_t(x0);
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
            Test(callback, cellLeaves_[k], box);
        return;
    }
    // Several cells: their leaves marked, then taken rising, each once.
    if (x0 == x1) MarkCells(x0, z0, z1);
    else MarkCrossed(from, to, x0, x1);
    for (size_t w = 0; w < marked_.size(); ++w) {
        uint64_t bits = marked_[w];
        if (!bits) continue;
        marked_[w] = 0;
        for (; bits; bits &= bits - 1)
            Test(callback, uint32_t(w * 64 + size_t(std::countr_zero(bits))), box);
    }
}

void MeshRayGrid::ProcessBox(btTriangleCallback& callback, const btVector3& lo, const btVector3& hi) const {
    if (leaves_.empty()) return;
    int x0, x1, z0, z1;
    CellRange(lo, hi, x0, x1, z0, z1);
    auto process = [&](uint32_t i) {
        const Leaf& leaf = leaves_[i];
        if (!TestAabbAgainstAabb2(leaf.bounds[0], leaf.bounds[1], lo, hi)) return;
        btVector3 triangle[3] = {leaf.triangle[0], leaf.triangle[1], leaf.triangle[2]};
        callback.processTriangle(triangle, leaf.part, leaf.index);
    };
    if (x0 == x1 && z0 == z1) {
        const size_t cell = size_t(z0) * size_t(cellsX_) + size_t(x0);
        for (uint32_t k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k)
            process(cellLeaves_[k]);
        return;
    }
    // A car's box reaches into a few cells: their leaves marked, then taken rising, each once.
    for (int x = x0; x <= x1; ++x)
        MarkCells(x, z0, z1);
    for (size_t w = 0; w < marked_.size(); ++w) {
        uint64_t bits = marked_[w];
        if (!bits) continue;
        marked_[w] = 0;
        for (; bits; bits &= bits - 1)
            process(uint32_t(w * 64 + size_t(std::countr_zero(bits))));
    }
}

}  // namespace sky
