#pragma once
// Draws a mesh with a material at its object's transform. Switching the component off (or its object)
// hides it; its shadow casting mode decides whether it darkens the sun's shadow map.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Bounds.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sky {

enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class MeshRenderer final : public Component {
    SKY_TYPE(MeshRenderer)
public:
    // True when the renderer is shown and its bounds lie in the view of any enabled camera that draws its
    // layer (computed now on the CPU, so it holds headless too).
    bool isVisible() const;
    // The mesh's bounds placed in the world.
    Bounds worldBounds() const;
    // This renderer's own copy of its material, made on first use, so a change recolours it alone.
    const std::shared_ptr<Material>& material();

    void OnEnable() override;
    void OnDisable() override;
    ~MeshRenderer() override;

    std::shared_ptr<Mesh> mesh;                                   // what is drawn; nothing without one
    std::shared_ptr<Material> sharedMaterial;                     // how it looks; shared with every renderer naming it
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;  // whether it casts the sun's shadow
    bool receiveShadows = true;                                   // whether shadows darken it

private:
    std::shared_ptr<Material> ownMaterial_;  // the copy material() made, while sharedMaterial still is it
};

}  // namespace sky
