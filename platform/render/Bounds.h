#pragma once
// An axis-aligned box in world or mesh space, as centre and half-sizes.
#include <algorithm>

#include "platform/core/Math.h"

namespace sky {

struct Bounds {
    Vec3 center{0, 0, 0};   // middle of the box
    Vec3 extents{0, 0, 0};  // half the size along each axis, >= 0

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }

    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

    // Grows the box to hold p.
    void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    bool Contains(const Vec3& p) const {
        const Vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    bool Intersects(const Bounds& o) const {
        const Vec3 d = glm::abs(o.center - center);
        const Vec3 r = extents + o.extents;
        return d.x <= r.x && d.y <= r.y && d.z <= r.z;
    }
    // The world box holding this local box after `m` (rotation and scale included).
    Bounds Transformed(const Mat4& m) const {
        const Vec3 c = Vec3(m * Vec4(center, 1.0f));
        const glm::mat3 a(m);
        const Vec3 e = glm::abs(a[0]) * extents.x + glm::abs(a[1]) * extents.y + glm::abs(a[2]) * extents.z;
        return {c, e};
    }
    // Corner i of the eight: bit 0 picks the +x side, bit 1 the +y side, bit 2 the +z side.
    Vec3 Corner(int i) const { return center + extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1); }
    // The rectangle, in normalized device coordinates, that the box's corners span under `viewProjection`;
    // false when a corner's clip w is at or below `nearW` (the box reaches behind the eye, and no rectangle
    // bounds it).
    bool NdcRect(const Mat4& viewProjection, float nearW, Vec2& lo, Vec2& hi) const {
        lo = Vec2(1e9f);
        hi = Vec2(-1e9f);
        for (int i = 0; i < 8; ++i) {
            const Vec4 clip = viewProjection * Vec4(Corner(i), 1);
            if (clip.w <= nearW) return false;
            const Vec2 ndc = Vec2(clip) / clip.w;
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
        return true;
    }
};

}  // namespace sky
