#pragma once
// A small hilly mesh with a wall for the box-mesh tests, with the grid a world's mesh keeps beside its tree.
#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/MeshRayGrid.h"

namespace sky {

// 40 x 40 m of 2 m squares over rolling hills, and a 3 m wall standing along x = 0.
struct HillyMesh {
    HillyMesh() {
        constexpr int kSide = 20;
        auto height = [](float x, float z) { return 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.2f); };
        for (int z = 0; z <= kSide; ++z)
            for (int x = 0; x <= kSide; ++x) {
                const float fx = float(x) * 2 - 20, fz = float(z) * 2 - 20;
                vertices.emplace_back(fx, height(fx, fz), fz);
            }
        for (int z = 0; z < kSide; ++z)
            for (int x = 0; x < kSide; ++x) {
                const int a = z * (kSide + 1) + x, b = a + 1, c = a + kSide + 2, d = a + kSide + 1;
                indices.insert(indices.end(), {a, d, b, b, d, c});
            }
        const int base = int(vertices.size());
        for (int z = 0; z <= kSide; ++z) {
            const float fz = float(z) * 2 - 20;
            vertices.emplace_back(0, height(0, fz) - 1, fz);
            vertices.emplace_back(0, height(0, fz) + 3, fz);
        }
        for (int z = 0; z < kSide; ++z) {
            const int a = base + 2 * z;
            indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
        }
        btIndexedMesh part;
        part.m_numTriangles = int(indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(indices.data());
        part.m_triangleIndexStride = 3 * sizeof(int);
        part.m_numVertices = int(vertices.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(vertices.data());
        part.m_vertexStride = sizeof(btVector3);
        part.m_vertexType = PHY_FLOAT;
        array.addIndexedMesh(part, PHY_INTEGER);
        shape = std::make_unique<btBvhTriangleMeshShape>(&array, true, true);
        grid = std::make_unique<MeshRayGrid>(*shape->getOptimizedBvh(), vertices, indices);
    }
    // Whether the world's algorithms find the mesh's grid beside its tree, as on a world's mesh.
    void UseGrid(bool use) { shape->setUserPointer(use ? grid.get() : nullptr); }
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<MeshRayGrid> grid;
};

}  // namespace sky
