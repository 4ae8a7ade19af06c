#pragma once
// A collision contact as the components of both objects receive it in OnCollisionEnter. Every pointer is valid
// for the duration of the call (objects are only destroyed at the end of a frame).
#include <vector>

#include "platform/core/Math.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0};                      // world position of the contact, metres
    Vec3 normal{0};                     // world unit normal, pointing from the other object toward the receiver
    float separation = 0;               // distance between the surfaces at the point, metres (negative: overlap)
    Collider* thisCollider = nullptr;   // the receiver's collider
    Collider* otherCollider = nullptr;  // the other object's collider
};

struct Collision {
    Collider* collider = nullptr;        // the other object's collider
    Rigidbody* rigidbody = nullptr;      // the other object's rigid body, null for a static collider
    GameObject* gameObject = nullptr;    // the other collider's object
    Transform* transform = nullptr;      // its transform
    std::vector<ContactPoint> contacts;  // at least one
    Vec3 relativeVelocity{0};            // other's velocity minus the receiver's just before impact, m/s
    Vec3 impulse{0};                     // total impulse the solver applied to resolve the contact, N*s

    // Speed at which the two objects met, m/s.
    float relativeSpeed() const { return glm::length(relativeVelocity); }
};

}  // namespace sky
