#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sky {

SKY_REGISTER(Light) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowBias", &Light::shadowBias);
    t.Field("shadowNormalBias", &Light::shadowNormalBias);
}

Vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

void Light::OnEnable() { RenderWorld::Enable(RenderWorld::Of(gameObject()->engine()).lights, this); }
void Light::OnDisable() { RenderWorld::Disable(RenderWorld::Of(gameObject()->engine()).lights, this); }
Light::~Light() {
    if (RenderWorld* w = RenderWorld::Existing(*this)) RenderWorld::Disable(w->lights, this);
}

}  // namespace sky
