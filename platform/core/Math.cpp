#include "platform/core/Math.h"

#include <cmath>

namespace sky {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = glm::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Mat4 AffineTRS(const Vec3& p, const Quat& q, const Vec3& s) {
    const glm::mat3 r = glm::mat3_cast(q);
    return Mat4(Vec4(r[0] * s.x, 0), Vec4(r[1] * s.y, 0), Vec4(r[2] * s.z, 0), Vec4(p, 1));
}

Mat4 AffineProduct(const Mat4& a, const Mat4& b) {
    const Vec3 a0(a[0]), a1(a[1]), a2(a[2]);
    Mat4 out;
    for (int j = 0; j < 3; ++j)
        out[j] = Vec4(a0 * b[j][0] + a1 * b[j][1] + a2 * b[j][2], 0);
    out[3] = Vec4(AffinePoint(a, Vec3(b[3])), 1);
    return out;
}

Vec3 AffinePoint(const Mat4& a, const Vec3& p) {
    return Vec3(a[0]) * p.x + Vec3(a[1]) * p.y + Vec3(a[2]) * p.z + Vec3(a[3]);
}

Quat EulerToQuat(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);  // z first, then x, then y
}

namespace {
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0;
    return d;
}
}  // namespace

Vec3 QuatToEuler(const Quat& qIn) {
    // For R = Ry * Rx * Rz the matrix entries give: m[2][1] (row 1, col 2) = -sin(x) ...
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: pitch is +-90 degrees; fold roll into yaw.
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // looking straight up or down
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

}  // namespace sky
