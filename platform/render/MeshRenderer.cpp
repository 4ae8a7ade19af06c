/*
 * Keeps the list of enabled renderers and answers where a renderer is, whether a camera sees it,
 * and which material is its own. isVisible builds on worldBounds and tests the box against each
 * enabled camera until one accepts it.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace sky {

SKY_REGISTER(MeshRenderer) {
    t.Field("mesh", &MeshRenderer::mesh);
    t.Field("material", &MeshRenderer::sharedMaterial);
    t.Field("shadowCastingMode", &MeshRenderer::shadowCastingMode);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

namespace {
std::vector<MeshRenderer*>& Enabled() {
    static std::vector<MeshRenderer*> list;
    return list;
}
void Forget(MeshRenderer* r) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
}
}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::all() { return Enabled(); }

void MeshRenderer::OnEnable() {
    Forget(this);
    Enabled().push_back(this);
}
void MeshRenderer::OnDisable() { Forget(this); }
MeshRenderer::~MeshRenderer() { Forget(this); }

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the box shrinks to a point at the object's position.
    if (!mesh) return {transform()->position(), {0, 0, 0}};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled() || !mesh || !sharedMaterial) return false;
    const Bounds b = worldBounds();
    // The mask keeps the shift within 0..31, so layer 33 would share bit 1 with layer 1. Shifting
    // an unsigned 1 lets layer 31 reach the top bit.
    const int32_t layerBit = int32_t(1u << (uint32_t(gameObject()->layer) & 31u));
    for (const Camera* cam : Camera::allCameras())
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
