#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSurface.h"

namespace sky {

SKY_REGISTER(NavMeshAgent) {
    t.Field("followTransform", &NavMeshAgent::followTransform);
    t.Field("radius", &NavMeshAgent::radius);
    t.Field("height", &NavMeshAgent::height);
}

namespace {
constexpr int kMaxCorridor = 512;
constexpr int kMaxCorners = 6;
}  // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

Vec3 NavMeshAgent::position() const { return followTransform ? transform()->position() : position_; }

void NavMeshAgent::SetPosition(const Vec3& p) {
    position_ = p;
    cornersValid_ = false;
}

bool NavMeshAgent::Prepare() const {
    const NavMesh* active = NavMeshSurface::Active();
    if (!active) {
        mesh_ = nullptr;
        return false;
    }
    // The build id is compared as well as the address, because a surface rebuilds its NavMesh in
    // place and the pointer stays the same.
    if (active != mesh_ || active->buildId() != meshBuild_) {
        // A new mesh: the old corridor's polygons mean nothing there.
        mesh_ = active;
        meshBuild_ = active->buildId();
        corridor_ = std::make_unique<dtPathCorridor>();
        corridor_->init(kMaxCorridor);
        cornersValid_ = false;
        const_cast<NavMeshAgent*>(this)->hasPath_ = false;
    }
    return true;
}

bool NavMeshAgent::isOnNavMesh() const {
    if (!Prepare()) return false;
    // Vertically generous: a car dropped a few metres above the road (a respawn, a teleport) is over it.
    const NavMesh::Nearest n = mesh_->FindNearest(position(), Vec3(radius, std::max(height, 4.0f), radius));
    return n.poly != 0 && n.overPoly;
}

bool NavMeshAgent::Warp(const Vec3& p) {
    if (!followTransform) position_ = p;
    else transform()->SetPosition(p);
    // The path goes even when p turns out to be off the mesh, so a new SetDestination is needed
    // after every warp.
    ResetPath();
    return isOnNavMesh();
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    corners_.clear();
    cornersValid_ = false;
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    destination_ = target;
    ResetPath();
    if (!Prepare()) return false;
    const Vec3 from = position();
    // With radius 1 and height 2 this is a box reaching 6 m each way, so an end slightly off the
    // mesh still snaps to it.
    const Vec3 ext(4 * radius + 2, 2 * height + 2, 4 * radius + 2);
    const NavMesh::Nearest start = mesh_->FindNearest(from, ext);
    const NavMesh::Nearest end = mesh_->FindNearest(target, ext);
    if (!start.poly || !end.poly) return false;
    const auto path = mesh_->FindPath(start.poly, start.point, end.poly, end.point);
    if (path.empty()) return false;
    std::vector<dtPolyRef> refs(path.begin(), path.end());
    // reset puts the corridor's position at the start and wipes its path, so it has to come before
    // setCorridor, which adds the target and polygons.
    corridor_->reset(dtPolyRef(start.poly), &start.point.x);
    corridor_->setCorridor(&end.point.x, refs.data(), int(refs.size()));
    hasPath_ = true;
    return true;
}

void NavMeshAgent::Refresh() const {
    const Vec3 p = position();
    if (cornersValid_ && p == refreshedAt_) return;
    refreshedAt_ = p;
    cornersValid_ = true;
    corners_.clear();
    if (!hasPath_ || !Prepare() || corridor_->getPathCount() == 0) return;
    corridor_->movePosition(&p.x, mesh_->query(), &mesh_->filter());
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef polys[kMaxCorners];
    const int n = corridor_->findCorners(verts, flags, polys, kMaxCorners, mesh_->query(), &mesh_->filter());
    for (int i = 0; i < n; ++i) {
        const float* v = verts + size_t(i) * 3;
        corners_.emplace_back(v[0], v[1], v[2]);
    }
    if (corners_.empty()) {
        const float* t = corridor_->getTarget();
        corners_.emplace_back(t[0], t[1], t[2]);
    }
}

const std::vector<Vec3>& NavMeshAgent::corners() const {
    Refresh();
    return corners_;
}

Vec3 NavMeshAgent::steeringTarget() const {
    Refresh();
    return corners_.empty() ? position() : corners_.front();
}

float NavMeshAgent::remainingDistance() const {
    Refresh();
    if (!hasPath_ || corners_.empty()) return std::numeric_limits<float>::infinity();
    float d = 0;
    Vec3 from =
        corridor_->getPos() ? Vec3(corridor_->getPos()[0], corridor_->getPos()[1], corridor_->getPos()[2]) : position();
    for (const Vec3& c : corners_) {
        d += glm::length(c - from);
        from = c;
    }
    // Corners stop early on long paths: the rest is measured straight to the path's end.
    const float* t = corridor_->getTarget();
    d += glm::length(Vec3(t[0], t[1], t[2]) - from);
    return d;
}

}  // namespace sky
