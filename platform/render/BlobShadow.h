#pragma once
// A soft dark spot projected along the object's forward axis onto the surfaces below it, like a small
// projector: the cheap shadow under a car. Author the object looking down (rotation x = 90); switching the
// component off removes the spot.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Bounds.h"
#include "platform/render/Texture.h"

namespace sky {

class BlobShadow final : public Component {
    SKY_TYPE(BlobShadow)
public:
    // World-space box the projection covers (receivers outside it are not drawn again).
    Bounds worldBounds() const;
    // World to projector space: x, y across the spot in -1..1, z along the projection in nearClip..farClip.
    Mat4 worldToProjector() const;
    // The spot's picture: `texture`, or a built-in soft round falloff.
    const std::shared_ptr<Texture>& spotTexture() const;

    void OnEnable() override;
    void OnDisable() override;
    ~BlobShadow() override;

    Vec2 size{2, 3.6f};                // width (x) and length (y) of the spot, world units
    float nearClip = 0.1f;             // projection starts this far along forward, world units
    float farClip = 4;                 // and ends here; the spot fades toward the end
    float opacity = 0.65f;             // darkness at the centre, 0..1
    std::shared_ptr<Texture> texture;  // null: the built-in soft round spot
    int32_t ignoreLayers = 0;          // bit per layer of surfaces that never receive the spot (the car itself)
};

}  // namespace sky
