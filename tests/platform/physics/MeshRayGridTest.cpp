// Rays that ignore triggers find a mesh's triangles through its ray grid; rays that see triggers still walk
// Bullet's tree. On a hilly, turned and moved mesh with a ridge and a doubled patch (ties between triangles)
// both must give the very same hit: point, normal, distance and triangle, to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace sky {
namespace {

// A 120 x 120 m field of 3 m squares, rolling hills and a sharp ridge, each square split along a diagonal
// that alternates; the squares of one patch are laid twice (the second time wound the other way).
void HillyMesh(std::vector<Vec3>& vertices, std::vector<uint32_t>& indices) {
    constexpr int kSide = 40;
    constexpr float kStep = 3;
    for (int z = 0; z <= kSide; ++z)
        for (int x = 0; x <= kSide; ++x) {
            const float fx = float(x) * kStep - 60, fz = float(z) * kStep - 60;
            const float ridge = x == 20 ? 2.5f : 0;
            vertices.push_back({fx, 3 * std::sin(fx * 0.11f) * std::cos(fz * 0.07f) + ridge, fz});
        }
    auto at = [](int x, int z) { return uint32_t(z * (kSide + 1) + x); };
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            const uint32_t a = at(x, z), b = at(x + 1, z), c = at(x + 1, z + 1), d = at(x, z + 1);
            if ((x + z) % 2) indices.insert(indices.end(), {a, c, b, a, d, c});
            else indices.insert(indices.end(), {a, d, b, b, d, c});
            if (x >= 10 && x < 14 && z >= 10 && z < 14) indices.insert(indices.end(), {a, b, c, a, c, d});
        }
}

TEST(MeshRayGrid, RaysGiveTheTreeWalksHitsBitForBit) {
    Engine engine;
    PhysicsWorld& world = PhysicsWorld::Ensure(engine);
    GameObject* ground = engine.CreateObject("Ground");
    ground->transform()->SetPosition({5, -2, 7});
    ground->transform()->SetRotation(EulerToQuat({0, 30, 0}));
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
    HillyMesh(vertices, indices);
    ground->AddComponent<MeshCollider>()->SetTriangles(vertices, indices);
    engine.RunFrames(1, 0.02);

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-75, 75), height(-4, 12), tilt(-0.3f, 0.3f), unit(-1, 1);
    int hits = 0;
    auto compare = [&](Vec3 origin, Vec3 direction, float length) {
        RaycastHit grid, tree;
        const bool g = world.Raycast(origin, direction, length, &grid, ~0, QueryTriggerInteraction::Ignore);
        const bool t = world.Raycast(origin, direction, length, &tree, ~0, QueryTriggerInteraction::Collide);
        ASSERT_EQ(g, t);
        if (!g) return;
        ++hits;
        EXPECT_EQ(grid.triangleIndex, tree.triangleIndex);
        EXPECT_EQ(grid.distance, tree.distance);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(grid.point[k], tree.point[k]);
            EXPECT_EQ(grid.normal[k], tree.normal[k]);
        }
    };
    const Transform* pose = ground->transform();
    for (int i = 0; i < 3000; ++i) {
        SCOPED_TRACE(i);
        // Wheel rays: short, nearly straight down, from just above the ground.
        compare({across(rng), height(rng), across(rng)}, {tilt(rng), -1, tilt(rng)}, 1.2f);
        // Rays down through a corner of the mesh, where up to eight triangles meet.
        const Vec3 corner = pose->TransformPoint(vertices[size_t(rng() % vertices.size())]);
        compare(corner + Vec3(0, 5, 0), {0, -1, 0}, 10);
        // Long rays at any slant, across many cells.
        compare({across(rng), height(rng) + 5, across(rng)}, {unit(rng), unit(rng) - 0.5f, unit(rng)}, 90);
    }
    EXPECT_GT(hits, 4000);
}

}  // namespace
}  // namespace sky
