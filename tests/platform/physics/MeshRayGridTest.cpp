// Rays that ignore triggers find a mesh's triangles through its ray grid; rays that see triggers still walk
// Bullet's tree. On a hilly, turned and moved mesh with a ridge and a doubled patch (ties between triangles)
// both must give the very same hit: point, normal, distance and triangle, to the last bit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/MeshRayGrid.h"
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

// The closest hit of a ray through Bullet's triangle test, as the world's ray keeps it.
struct ClosestTriangle final : btTriangleRaycastCallback {
    ClosestTriangle(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int index) override {
        hitNormal = normal;
        triangle = index;
        return fraction;
    }
    btVector3 hitNormal{0, 0, 0};
    int triangle = -1;
};

// A hit just outside a triangle's edge, within the tolerance Bullet's test allows there (a tenth of a
// millimetre per metre of the triangle's height onto the edge), when the edge ends right before a border of
// the grid's cells: the ray is in the next cell, where the triangle's plan does not reach, and must still
// find it.
TEST(MeshRayGrid, FindsHitsWithinTheEdgeToleranceAcrossACellBorder) {
    // A flat triangle 40 m tall onto its edge at x = edgeX, and two small ones far off that fix the mesh's
    // bounds (so the grid's cells stay where they are while the edge moves).
    auto build = [](float edgeX, std::vector<btVector3>& vertices, std::vector<int>& indices) {
        vertices = {{edgeX, 0, -30}, {edgeX, 0, 30}, {edgeX - 40, 0, 0}, {-100, -5, -100}, {-99, -5, -100},
                    {-100, -5, -99}, {100, -5, 100}, {99, -5, 100},      {100, -5, 99}};
        indices = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    };
    struct Mesh {
        std::vector<btVector3> vertices;
        std::vector<int> indices;
        std::unique_ptr<btTriangleIndexVertexArray> array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
        std::unique_ptr<MeshRayGrid> grid;
    };
    auto make = [&](float edgeX) {
        auto m = std::make_unique<Mesh>();
        build(edgeX, m->vertices, m->indices);
        m->array = std::make_unique<btTriangleIndexVertexArray>(3, m->indices.data(), 3 * int(sizeof(int)), 9,
                                                                &m->vertices[0][0], int(sizeof(btVector3)));
        m->shape = std::make_unique<btBvhTriangleMeshShape>(m->array.get(), true, true);
        m->grid = std::make_unique<MeshRayGrid>(*m->shape->getOptimizedBvh(), m->vertices, m->indices);
        return m;
    };
    const float cell = make(0)->grid->cellSize();
    const float border = make(0)->grid->originX() + std::ceil((0 - make(0)->grid->originX()) / cell) * cell;
    const auto mesh = make(border - 0.0002f);  // the edge ends 0.2 mm before the border
    ASSERT_EQ(mesh->grid->originX(), make(0)->grid->originX());
    int across = 0;
    for (float d = 0.0004f; d < 0.0038f; d += 0.0002f)
        for (float z : {-20.0f, -5.0f, 0.0f, 5.0f, 20.0f}) {
            SCOPED_TRACE(testing::Message() << "outside by " << d << " m at z " << z);
            const btVector3 from(border - 0.0002f + d, 1, z), to(from.x(), -1, z);
            ClosestTriangle walk(from, to), grid(from, to);
            mesh->shape->performRaycast(&walk, from, to);
            mesh->grid->Raycast(grid);
            EXPECT_EQ(grid.triangle, walk.triangle);
            EXPECT_EQ(grid.m_hitFraction, walk.m_hitFraction);
            if (walk.triangle == 0 && from.x() > border) ++across;
        }
    EXPECT_GT(across, 0) << "no ray past the border found the triangle: the case is not made";
}

}  // namespace
}  // namespace sky
