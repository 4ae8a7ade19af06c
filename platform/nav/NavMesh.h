#pragma once
// A navigation mesh (Detour) built from walkable triangles (Recast), with the queries agents need: the nearest
// point on the mesh, paths as polygon corridors, and straight-line corners along them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMeshBuildSettings.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sky {

class NavMesh {
public:
    using PolyRef = uint64_t;

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds from triangles in world space (either winding). False, with the mesh left empty, when nothing
    // walkable came out; `error` says why.
    bool Build(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
               const NavMeshBuildSettings& settings, std::string* error = nullptr);
    bool empty() const { return !mesh_; }
    int polygonCount() const { return polygons_; }
    uint32_t buildId() const { return buildId_; }  // differs after every build (agents notice a rebuild)

    struct Nearest {
        PolyRef poly = 0;       // 0 when none was found
        Vec3 point{0};          // the nearest point on that polygon
        bool overPoly = false;  // the query point lies above or below the polygon (not beside it)
    };
    // Searches a box of halfExtents around p.
    Nearest FindNearest(const Vec3& p, const Vec3& halfExtents) const;

    // Polygons from start to end (ending at the nearest reachable one); empty when there is no path.
    std::vector<PolyRef> FindPath(PolyRef start, const Vec3& from, PolyRef end, const Vec3& to) const;

    dtNavMesh* native() const { return mesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    void Clear();
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygons_ = 0;
    uint32_t buildId_ = 0;
};

}  // namespace sky
