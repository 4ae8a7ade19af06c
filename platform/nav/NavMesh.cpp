#include "platform/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace sky {

namespace {

// Upper bound on the nodes one path search may visit; a search that runs out settles for the best
// path found so far.
constexpr int kMaxSearchNodes = 4096;
constexpr int kMaxPathPolys = 1024;
constexpr unsigned short kWalkFlag = 1;  // every polygon needs a non-zero flag to pass the default filter

// Recast's intermediate results, freed on every exit path.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // The pointers start out null and Recast's free functions accept null, so a build that stops
    // halfway frees just what it had allocated.
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Returns false so that a failing step can report and leave in one statement; error may be null.
bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

}  // namespace

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {}

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    // The query refers to the mesh, so it goes first. Resetting both pointers lets Clear() be
    // called again, as the destructor does.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    polygons_ = 0;
}

bool NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices,
                    const NavMeshBuildSettings& s, std::string* error) {
    Clear();
    ++buildId_;
    const int ntris = int(indices.size() / 3);
    if (vertices.empty() || ntris == 0) return Fail(error, "no triangles");

    std::vector<float> verts(vertices.size() * 3);
    for (size_t i = 0; i < vertices.size(); ++i)
        std::memcpy(&verts[i * 3], &vertices[i].x, sizeof(float) * 3);
    // Recast takes triangles whose normal points up; flip the ones authored the other way.
    std::vector<int> tris(size_t(ntris) * 3);
    for (int t = 0; t < ntris; ++t) {
        const uint32_t a = indices[size_t(t) * 3], b = indices[size_t(t) * 3 + 1], c = indices[size_t(t) * 3 + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size())
            return Fail(error, "index out of range");
        const Vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        tris[size_t(t) * 3] = int(a);
        tris[size_t(t) * 3 + 1] = int(n.y >= 0 ? b : c);
        tris[size_t(t) * 3 + 2] = int(n.y >= 0 ? c : b);
    }

    rcConfig cfg{};
    rcCalcBounds(verts.data(), int(vertices.size()), cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // A fine grid on small tracks, bounded work (about 1500 cells a side) on large ones.
    cfg.cs = s.cellSize > 0 ? s.cellSize : std::max(0.4f, extent / 1500.0f);
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.maxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.bmin[1] -= 1;
    cfg.bmax[1] += s.agentHeight + 1;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    RecastParts p;
    p.solid = rcAllocHeightfield();
    if (!p.solid || !rcCreateHeightfield(&ctx, *p.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail(error, "heightfield");
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), int(vertices.size()), tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), int(vertices.size()), tris.data(), areas.data(), ntris, *p.solid,
                              cfg.walkableClimb))
        return Fail(error, "rasterize");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.solid);

    p.chf = rcAllocCompactHeightfield();
    if (!p.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.solid, *p.chf))
        return Fail(error, "compact heightfield");
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return Fail(error, "erode");
    if (!rcBuildDistanceField(&ctx, *p.chf)) return Fail(error, "distance field");
    if (!rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail(error, "regions");
    p.cset = rcAllocContourSet();
    if (!p.cset || !rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset))
        return Fail(error, "contours");
    p.pmesh = rcAllocPolyMesh();
    if (!p.pmesh || !rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) return Fail(error, "polygons");
    p.dmesh = rcAllocPolyMeshDetail();
    if (!p.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh))
        return Fail(error, "detail mesh");
    if (p.pmesh->npolys == 0) return Fail(error, "nothing walkable (road narrower than the agent?)");
    for (int i = 0; i < p.pmesh->npolys; ++i) {
        p.pmesh->flags[i] = kWalkFlag;
        if (p.pmesh->areas[i] == RC_WALKABLE_AREA) p.pmesh->areas[i] = 0;
    }

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.maxClimb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return Fail(error, "too many polygons for one tile");

    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        Clear();
        return Fail(error, "navmesh init");
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kMaxSearchNodes))) {
        Clear();
        return Fail(error, "navmesh query init");
    }
    polygons_ = p.pmesh->npolys;
    return true;
}

NavMesh::Nearest NavMesh::FindNearest(const Vec3& p, const Vec3& halfExtents) const {
    Nearest n;
    if (!query_) return n;
    dtPolyRef ref = 0;
    float pt[3];
    // Searches the box p ± halfExtents. Passing &p.x relies on Vec3 being three consecutive
    // floats.
    query_->findNearestPoly(&p.x, &halfExtents.x, filter_.get(), &ref, pt, &n.overPoly);
    n.poly = ref;
    // A zero reference means no polygon lies in the box; pt was then not filled in, so the default
    // point is kept.
    if (ref) n.point = Vec3(pt[0], pt[1], pt[2]);
    else n.overPoly = false;
    return n;
}

std::vector<NavMesh::PolyRef> NavMesh::FindPath(PolyRef start, const Vec3& from, PolyRef end, const Vec3& to) const {
    std::vector<PolyRef> out;
    if (!query_ || !start || !end) return out;
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const dtStatus st =
        query_->findPath(dtPolyRef(start), dtPolyRef(end), &from.x, &to.x, filter_.get(), path, &count, kMaxPathPolys);
    if (dtStatusFailed(st)) return out;
    out.assign(path, path + count);
    return out;
}

}  // namespace sky
