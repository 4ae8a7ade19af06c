#pragma once
// Math types of the engine. The world is y-up with +z forward and +x right (a left-handed frame, as the
// authored tracks are laid out); a positive rotation about +y turns forward toward right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sky {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// An RGBA colour, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t);
};

// Euler angles in degrees, applied z (roll), then x (pitch), then y (yaw).
Quat EulerToQuat(const Vec3& degrees);
// The inverse of EulerToQuat, each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Rotation whose +z looks along forward with +y as near to up as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Placement p, turn q and scale s as one matrix: translate * rotate * scale, the turn's columns scaled and the
// placement last, without the general products with the identity's zeros and ones.
Mat4 AffineTRS(const Vec3& p, const Quat& q, const Vec3& s);
// a * b for two matrices with bottom rows 0 0 0 1: a quarter of a full product's multiplications, the same
// sums in the same order.
Mat4 AffineProduct(const Mat4& a, const Mat4& b);
// Where a puts the point p (a's bottom row 0 0 0 1): the translation column of AffineProduct(a, b) for a b
// whose translation column is p, the same sums in the same order.
Vec3 AffinePoint(const Mat4& a, const Vec3& p);

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};

}  // namespace sky
