#include "platform/render/RenderSettings.h"

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/render/RenderWorld.h"

namespace sky {

namespace {
// Scene files carry the settings in their "render" section.
[[maybe_unused]] const bool registered = ObjectBuilder::AddSceneSection("render", &RenderSettings::Apply);
}  // namespace

RenderSettings& RenderSettings::Current() {
    static RenderSettings settings;
    return settings;
}

void RenderSettings::Reset() { Current() = RenderSettings{}; }

Light* RenderSettings::ActiveSun(Engine& engine) const {
    if (Light* s = sun.get(); s && s->isActiveAndEnabled()) return s;
    const std::vector<Light*>& lights = RenderWorld::Of(engine).lights;
    return lights.empty() ? nullptr : lights.front();
}

void RenderSettings::Apply(const Json& section, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = "render";
    if (!section.is_object()) ctx.Fail("expected an object of render settings");
    RenderSettings s;
    for (auto& [key, value] : section.items()) {
        ctx.field = key;
        if (key == "fog") FieldCodec<bool>::Read(value, s.fog, ctx);
        else if (key == "fogColor") FieldCodec<Color>::Read(value, s.fogColor, ctx);
        else if (key == "fogStartDistance") FieldCodec<float>::Read(value, s.fogStartDistance, ctx);
        else if (key == "fogEndDistance") FieldCodec<float>::Read(value, s.fogEndDistance, ctx);
        else if (key == "skybox") FieldCodec<std::shared_ptr<Material>>::Read(value, s.skybox, ctx);
        else if (key == "ambientSkyColor") FieldCodec<Color>::Read(value, s.ambientSkyColor, ctx);
        else if (key == "ambientEquatorColor") FieldCodec<Color>::Read(value, s.ambientEquatorColor, ctx);
        else if (key == "ambientGroundColor") FieldCodec<Color>::Read(value, s.ambientGroundColor, ctx);
        else if (key == "shadowDistance") FieldCodec<float>::Read(value, s.shadowDistance, ctx);
        else if (key == "shadowResolution") {
            FieldCodec<int>::Read(value, s.shadowResolution, ctx);
            if (s.shadowResolution < 256 || s.shadowResolution > 4096) ctx.Fail("expected 256 to 4096 texels");
        } else if (key == "sun") {
            if (!value.is_string()) ctx.Fail("expected the path of the sun's object");
            GameObject* o = GameObject::Find(value.get<std::string>());
            if (!o) ctx.Fail("no object at " + value.get<std::string>());
            Light* l = o->GetComponent<Light>();
            if (!l) ctx.Fail("object " + value.get<std::string>() + " has no Light");
            s.sun = l;
        } else {
            ctx.Fail("unknown render setting");
        }
    }
    if (s.fogEndDistance < s.fogStartDistance) {
        ctx.field = "fogEndDistance";
        ctx.Fail("fog must end no nearer than it starts");
    }
    Current() = std::move(s);
}

}  // namespace sky
