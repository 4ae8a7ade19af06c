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

    // The render list's working of where this renderer's mesh is, kept while its transform and mesh stay as
    // they are (the scenery never moves): not part of the renderer's data.
    struct Placement {
        uint32_t version = UINT32_MAX;  // of the transform it was worked out for
        uint64_t meshId = 0;            // and of the mesh (its id and version: an edited mesh is placed again)
        uint32_t meshVersion = 0;
        Mat4 model{1.0f};
        Mat4 inverse{1.0f};             // worked out for round meshes alone, which turn toward the eye
        Bounds bounds;                  // the mesh's box in the world
        const Mesh* standIn = nullptr;  // the last stand-in drawn (null: none yet) and its box in the world
        Bounds standInBounds;
    };
    Placement placement;

private:
    std::shared_ptr<Material> ownMaterial_;  // the copy material() made, while sharedMaterial still is it
};

}  // namespace sky
