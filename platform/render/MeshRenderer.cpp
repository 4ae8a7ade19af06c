#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"

namespace sky {

SKY_REGISTER(MeshRenderer) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::sharedMaterial);
    t.Field("shadowCastingMode", &MeshRenderer::shadowCastingMode);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void MeshRenderer::OnEnable() { RenderWorld::Enable(RenderWorld::Of(gameObject()->engine()).renderers, this); }
void MeshRenderer::OnDisable() { RenderWorld::Disable(RenderWorld::Of(gameObject()->engine()).renderers, this); }
MeshRenderer::~MeshRenderer() {
    if (RenderWorld* w = RenderWorld::Existing(*this)) RenderWorld::Disable(w->renderers, this);
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the box shrinks to a point at the object's position.
    if (!mesh) return {transform()->position(), {0, 0, 0}};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled() || !mesh || !sharedMaterial) return false;
    const Bounds b = worldBounds();
    const int32_t layerBit = int32_t(1u << (uint32_t(gameObject()->layer) & 31u));
    for (const Camera* cam : RenderWorld::Of(gameObject()->engine()).cameras)
        if ((cam->cullingMask & layerBit) && cam->IsVisible(b)) return true;
    return false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    // A new shared material given since the last copy gets its own copy too.
    if (!ownMaterial_ || sharedMaterial != ownMaterial_) {
        // The clone also replaces sharedMaterial, so later calls find the two equal and copy
        // nothing, and changes to the original no longer reach this renderer.
        ownMaterial_ = sharedMaterial ? sharedMaterial->Clone() : std::make_shared<Material>();
        sharedMaterial = ownMaterial_;
    }
    return sharedMaterial;
}

}  // namespace sky
