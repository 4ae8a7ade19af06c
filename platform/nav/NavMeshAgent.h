#pragma once
// A path-following agent on the active navigation mesh. It does not move anything itself: it follows its
// object's position (the car that drives it) and answers where to steer: the corners of the path toward its
// destination and the distance that remains.
#include <vector>

#include "platform/core/Component.h"
#include "platform/nav/NavMesh.h"

class dtPathCorridor;

namespace sky {

class NavMeshAgent final : public Component {
    SKY_TYPE(NavMeshAgent)
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Moves the agent to p at once, dropping its path; true when p is on the mesh.
    bool Warp(const Vec3& p);
    bool isOnNavMesh() const;
    // Plans a path from the agent's position; false (path cleared) when either end is off the mesh.
    bool SetDestination(const Vec3& target);
    void ResetPath();
    bool hasPath() const { return hasPath_; }
    Vec3 destination() const { return destination_; }
    // Where the agent is (its object's position, unless followTransform is off).
    Vec3 position() const;
    void SetPosition(const Vec3& p);  // for an agent that does not follow its transform

    // Straight-line corners from the agent's position along its path, ending at the path's end.
    const std::vector<Vec3>& corners() const;
    // The next corner to head for (the destination itself when the path is straight), or the position.
    Vec3 steeringTarget() const;
    // Length of the remaining path, metres; infinity without a path.
    float remainingDistance() const;

    bool followTransform = true;  // the agent's position is its object's position
    float radius = 1;             // for on-mesh tests, metres
    float height = 2;             // for on-mesh tests, metres (points up to max(height, 4) above count)

private:
    bool Prepare() const;  // binds to the active mesh; false without one
    void Refresh() const;  // moves the corridor to the current position and recomputes the corners

    mutable const NavMesh* mesh_ = nullptr;
    mutable uint32_t meshBuild_ = 0;
    mutable std::unique_ptr<dtPathCorridor> corridor_;
    mutable std::vector<Vec3> corners_;
    mutable Vec3 refreshedAt_{1e30f};
    mutable bool cornersValid_ = false;
    Vec3 position_{0};
    Vec3 destination_{0};
    bool hasPath_ = false;
};

}  // namespace sky
