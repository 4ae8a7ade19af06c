#pragma once
// The sun: a directional light shining along its object's forward axis, with a shadow map over the view.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sky {

class Light final : public Component {
    SKY_TYPE(Light)
public:
    enum class Shadows : int32_t { None, Hard, Soft };

    Vec3 direction() const;  // unit vector the light travels along, world space

    void OnEnable() override;
    void OnDisable() override;
    ~Light() override;

    Color color{1.0f, 0.96f, 0.88f, 1};  // light colour
    float intensity = 1;                 // multiplier of the colour
    Shadows shadows = Shadows::Soft;     // shadow map off, one tap, or filtered
    float shadowStrength = 0.75f;        // 0 no darkening .. 1 only ambient light in shadow
    float shadowBias = 0.05f;            // depth offset against acne, world units
    float shadowNormalBias = 0.4f;       // offset along the surface normal, in shadow-map texels
};

}  // namespace sky
