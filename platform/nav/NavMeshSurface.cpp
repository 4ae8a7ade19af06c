/*
 * Builds a navigation mesh per surface and picks the one agents use. A file-wide list holds the
 * successfully built surfaces in build order; Build and OnDisable edit it, and Active reads it
 * from the back.
 */
#include "platform/nav/NavMeshSurface.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Register.h"

namespace sky {

SKY_REGISTER(NavMeshSurface) {
    t.Field("agentRadius", &NavMeshSurface::agentRadius);
    t.Field("agentHeight", &NavMeshSurface::agentHeight);
    t.Field("maxClimb", &NavMeshSurface::maxClimb);
    t.Field("maxSlope", &NavMeshSurface::maxSlope);
    t.Field("cellSize", &NavMeshSurface::cellSize);
}

namespace {
// Built surfaces, latest last. Weak references: a surface destroyed with its scene simply drops out.
std::vector<Ref<NavMeshSurface>>& Built() {
    static std::vector<Ref<NavMeshSurface>> list;
    return list;
}
}  // namespace

NavMeshSurface::NavMeshSurface() : mesh_(std::make_unique<NavMesh>()) {}

NavMeshSurface::~NavMeshSurface() = default;

bool NavMeshSurface::Build(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& indices) {
    // Cell height and maximum edge length are not copied, so they keep the defaults of the
    // settings struct.
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.maxClimb = maxClimb;
    s.maxSlope = maxSlope;
    s.cellSize = cellSize;
    std::string error;
    const bool ok = mesh_->Build(vertices, indices, s, &error);
    if (!ok) Log::Error("navigation mesh of " + gameObject()->Path() + " not built: " + error);
    auto& list = Built();
    // Removing the old entry first moves a rebuilt surface to the end, and after a failed build
    // leaves it out of the list.
    std::erase_if(list, [this](const Ref<NavMeshSurface>& r) { return !r || r.get() == this; });
    if (ok) list.emplace_back(this);
    return ok;
}

// Once off the list, a surface can become active again only through another Build.
void NavMeshSurface::OnDisable() {
    std::erase_if(Built(), [this](const Ref<NavMeshSurface>& r) { return !r || r.get() == this; });
}

// If A and then B were built and B is disabled, A is returned.
const NavMesh* NavMeshSurface::Active() {
    auto& list = Built();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (NavMeshSurface* s = it->get(); s && s->isActiveAndEnabled() && !s->mesh_->empty()) return s->mesh_.get();
    return nullptr;
}

}  // namespace sky
