/*
 * Publishes the light's settings as named fields and keeps one process-wide list of enabled
 * lights. Enabling appends to the list, while disabling and destruction remove from it, so a
 * reader of all() meets no destroyed light.
 */
#include "platform/render/Light.h"

#include <algorithm>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"

namespace sky {

SKY_REGISTER(Light) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity);
    t.Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowBias", &Light::shadowBias);
    t.Field("shadowNormalBias", &Light::shadowNormalBias);
}

namespace {
std::vector<Light*>& Enabled() {
    static std::vector<Light*> list;
    return list;
}
void Forget(Light* l) {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), l), list.end());
}
}  // namespace

const std::vector<Light*>& Light::all() { return Enabled(); }
Vec3 Light::direction() const { return glm::normalize(transform()->forward()); }

void Light::OnEnable() {
    // Dropping an old entry first keeps a light from being listed twice and puts a re-enabled one
    // last.
    Forget(this);
    Enabled().push_back(this);
}
void Light::OnDisable() { Forget(this); }
Light::~Light() { Forget(this); }

}  // namespace sky
