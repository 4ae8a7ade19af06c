#pragma once
// The scene's navigation mesh: built at level load from the road surfaces and used by every agent. The most
// recently built enabled surface is the active one.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

namespace sky {

class NavMeshSurface final : public Component {
    SKY_TYPE(NavMeshSurface)
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    // Builds from world-space triangles; false when nothing walkable came out (the reason is logged).
    bool Build(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices);
    const NavMesh& navMesh() const { return *mesh_; }

    // The mesh agents use, null when no surface has been built.
    static const NavMesh* Active();

    void OnDisable() override;

    float agentRadius = 2;  // distance kept from the road's edges, metres
    float agentHeight = 2;  // clearance above the surface, metres
    float maxClimb = 0.9f;  // highest step, metres
    float maxSlope = 45;    // steepest walkable slope, degrees
    float cellSize = 0;     // voxel size, metres (0: chosen from the size of the track)

private:
    std::unique_ptr<NavMesh> mesh_;
};

}  // namespace sky
