#pragma once
// What a ray or sphere cast hit.
#include "platform/core/Math.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0};           // world position of the hit, metres (for a sphere cast: the touching point)
    Vec3 normal{0};          // world unit surface normal at the hit
    float distance = 0;      // from the cast's origin along its direction, metres
    int triangleIndex = -1;  // triangle of a mesh collider, -1 otherwise
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the hit collider's rigid body, null if static

    GameObject* gameObject() const;
};

}  // namespace sky
