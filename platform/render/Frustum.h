#pragma once
// The six planes of a view volume, taken from a view-projection matrix, for culling boxes on the CPU.
#include <array>

#include "platform/core/Math.h"
#include "platform/render/Bounds.h"

namespace sky {

struct Frustum {
    std::array<Vec4, 6> planes{};  // (normal, distance); inside where dot(normal, p) + distance >= 0

    static Frustum FromMatrix(const Mat4& viewProjection) {
        const Mat4 t = glm::transpose(viewProjection);  // rows of the matrix
        Frustum f;
        f.planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
        for (Vec4& p : f.planes)
            p /= glm::length(Vec3(p));
        return f;
    }
    // Conservative: true when the box may overlap the volume.
    bool Intersects(const Bounds& b) const {
        for (const Vec4& p : planes) {
            const Vec3 n(p);
            const float r = glm::dot(glm::abs(n), b.extents);
            if (glm::dot(n, b.center) + p.w + r < 0) return false;
        }
        return true;
    }
};

}  // namespace sky
