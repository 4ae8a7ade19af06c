#pragma once
// The world's records of trigger overlaps and solid contacts between two steps (physics internals).
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {

struct PhysicsWorld::OverlapPair {
    uint64_t keyA = 0, keyB = 0;  // creation sequences: the trigger, then the other collider
    Ref<Collider> trigger, other;
    bool operator<(const OverlapPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool SameAs(const OverlapPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

struct PhysicsWorld::ContactPair {
    uint64_t keyA = 0, keyB = 0;  // creation sequences, keyA < keyB
    Ref<Collider> a, b;
    std::vector<ContactPoint> points;  // normals point from b toward a
    Vec3 impulse{0};                   // on a
    bool operator<(const ContactPair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
    bool SameAs(const ContactPair& o) const { return keyA == o.keyA && keyB == o.keyB; }
};

// Where the building code and the contact code meet.
Vec3 ScaledCenterOf(const Collider* c);

}  // namespace sky
