#include "platform/render/Material.h"

#include <atomic>
#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"
#include "platform/render/GltfModel.h"

namespace sky {

// The counter is atomic, so materials made on different threads still get different ids. It starts
// at 1, which leaves 0 unused.
uint64_t Material::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    // The copy constructor has copied the source's id as well, so a fresh one is needed to tell
    // the two apart. The texture pointer was copied too: both materials go on sharing one Texture.
    copy->id_ = NextId();
    copy->assetPath = assetPath + " (instance)";
    return copy;
}

void Material::SetColor(std::string_view name, const Color& c) {
    if (name == "_Color") {
        color = c;
        return;
    }
    for (auto& [n, v] : colors)
        if (n == name) {
            v = c;
            return;
        }
    // Reached only when no entry has the name, so setting a name twice replaces its value and adds
    // no duplicate.
    colors.emplace_back(std::string(name), c);
}

Color Material::GetColor(std::string_view name) const {
    if (name == "_Color") return color;
    for (auto& [n, v] : colors)
        if (n == name) return v;
    return {};
}

bool Material::HasColor(std::string_view name) const {
    if (name == "_Color") return true;
    for (auto& entry : colors)
        if (entry.first == name) return true;
    return false;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    // An unknown name throws here, whereas GetTexture answers it with null.
    if (name != "_MainTex") throw std::invalid_argument("materials have one texture, \"_MainTex\"");
    mainTexture = std::move(t);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    return name == "_MainTex" ? mainTexture : nullptr;
}

void Material::SetFloat(std::string_view name, float v) {
    if (name == "_Glossiness") {
        glossiness = v;
        return;
    }
    for (auto& [n, value] : floats)
        if (n == name) {
            value = v;
            return;
        }
    floats.emplace_back(std::string(name), v);
}

float Material::GetFloat(std::string_view name, float fallback) const {
    if (name == "_Glossiness") return glossiness;
    for (auto& [n, value] : floats)
        if (n == name) return value;
    return fallback;
}

namespace {

template <class E>
E ReadEnum(const Json& j, ReadContext& ctx, std::initializer_list<std::pair<const char*, E>> names) {
    if (j.is_string())
        for (auto& [n, v] : names)
            if (j.get<std::string>() == n) return v;
    std::string all;
    for (auto& entry : names)
        all += std::string(all.empty() ? "" : ", ") + entry.first;
    ctx.Fail("expected one of " + all);
}

}  // namespace

std::shared_ptr<Material> Material::LoadAsset(const std::string& relativePath) {
    if (GltfModel::IsModelName(relativePath)) return GltfModel::LoadMaterial(relativePath);
    const std::optional<std::string> text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw std::runtime_error("no such material file: " + relativePath);
    ReadContext ctx;
    ctx.file = relativePath;
    ctx.objectPath = "material";
    const Json doc = JsonReader::Parse(*text, relativePath);
    if (!doc.is_object()) ctx.Fail("a material file holds one JSON object");

    auto m = std::make_shared<Material>();
    for (auto& [key, value] : doc.items()) {
        ctx.field = key;
        if (key == "shader") {
            m->shader = ReadEnum<ShaderKind>(value, ctx,
                                             {{"Lit", ShaderKind::Lit},
                                              {"Unlit", ShaderKind::Unlit},
                                              {"Sky", ShaderKind::Sky},
                                              {"Particle", ShaderKind::Particle}});
        } else if (key == "blend") {
            m->blend = ReadEnum<BlendMode>(value, ctx,
                                           {{"Opaque", BlendMode::Opaque},
                                            {"Transparent", BlendMode::Transparent},
                                            {"Additive", BlendMode::Additive}});
        } else if (key == "color") {
            FieldCodec<Color>::Read(value, m->color, ctx);
        } else if (key == "mainTexture") {
            FieldCodec<std::shared_ptr<Texture>>::Read(value, m->mainTexture, ctx);
        } else if (key == "tiling") {
            FieldCodec<Vec2>::Read(value, m->mainTextureScale, ctx);
        } else if (key == "offset") {
            FieldCodec<Vec2>::Read(value, m->mainTextureOffset, ctx);
        } else if (key == "vertexColors") {
            FieldCodec<bool>::Read(value, m->vertexColors, ctx);
        } else if (key == "doubleSided") {
            FieldCodec<bool>::Read(value, m->doubleSided, ctx);
        } else if (key == "glossiness") {
            FieldCodec<float>::Read(value, m->glossiness, ctx);
        } else if (key == "emission") {
            FieldCodec<Color>::Read(value, m->emission, ctx);
        } else if (key == "colors" || key == "floats") {
            if (!value.is_object()) ctx.Fail("expected an object of named values");
            for (auto& [name, v] : value.items()) {
                ctx.field = key + "." + name;
                if (key == "colors") {
                    Color c;
                    FieldCodec<Color>::Read(v, c, ctx);
                    m->SetColor(name, c);
                } else {
                    float f = 0;
                    FieldCodec<float>::Read(v, f, ctx);
                    m->SetFloat(name, f);
                }
            }
        } else {
            ctx.Fail("unknown material field");
        }
    }
    return m;
}

namespace {
[[maybe_unused]] const bool checked = DataChecks::AddFileCheck(
    {[](const std::string& p) { return DataChecks::StartsWith(p, "materials/") && DataChecks::EndsWith(p, ".json"); },
     [](const std::string& p) { Material::LoadAsset(p); }});
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>&) {
    if (!DataChecks::StartsWith(p, "materials/") || !DataChecks::EndsWith(p, ".json")) return false;
    Assets::Load<Material>(p);
    return true;
});
}  // namespace

}  // namespace sky
