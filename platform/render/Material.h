#pragma once
// How a surface looks. Materials are shared assets: every renderer that names the same material file holds
// the same Material, so changing its colour or texture recolours all of them at once.
//
// A glTF model's materials are named "models/x.gltf#materials/<index>" (GltfModel.h). File format
// (assets/materials/*.json):
//   {"shader": "Lit" | "Unlit" | "Sky" | "Particle", "blend": "Opaque" | "Transparent" | "Additive",
//    "color": [r,g,b,a], "mainTexture": "textures/x.png", "tiling": [u,v], "offset": [u,v],
//    "vertexColors": false, "doubleSided": false, "glossiness": 0, "emission": [r,g,b],
//    "colors": {"_HorizonColor": [..]}, "floats": {"_SunSize": 0.04}}
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace sky {

enum class ShaderKind : int32_t {
    Lit,       // sun with shadows, hemispheric ambient, fog
    Unlit,     // colour x texture x vertex colour, fog
    Sky,       // the scene's sky: vertical gradient with a sun disc (see the sky colour names below)
    Particle,  // camera-facing billboards, tinted per particle
};

enum class BlendMode : int32_t {
    Opaque,       // writes depth, drawn first
    Transparent,  // alpha blended, drawn back to front after opaque surfaces
    Additive,     // glowing, drawn with the transparent surfaces
};

class Material final : public Asset {
public:
    Material() = default;
    explicit Material(ShaderKind kind, Color tint = {}) : shader(kind), color(tint) {}
    // A copy with its own identity (a per-renderer instance of a shared material).
    std::shared_ptr<Material> Clone() const;

    // Reads a material file under assets/; throws std::runtime_error on a bad file.
    static std::shared_ptr<Material> LoadAsset(const std::string& relativePath);

    // Named properties, as the game's code names them: "_Color" and "_MainTex" are the main colour and
    // texture; the sky reads "_SkyColor", "_HorizonColor", "_GroundColor", "_SunColor" and "_SunSize".
    void SetColor(std::string_view name, const Color& c);
    Color GetColor(std::string_view name) const;  // white when the material has no such colour
    bool HasColor(std::string_view name) const;
    void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name, float fallback = 0) const;

    uint64_t id() const { return id_; }  // unique for the process' lifetime; draw order sorts by it

    ShaderKind shader = ShaderKind::Lit;                // which program draws it
    BlendMode blend = BlendMode::Opaque;                // how it is combined with what is behind
    Color color;                                        // "_Color": tint, multiplied with the texture
    std::shared_ptr<Texture> mainTexture;               // "_MainTex": null draws the colour alone
    Vec2 mainTextureScale{1, 1};                        // uv tiling
    Vec2 mainTextureOffset{0, 0};                       // uv offset, in texture widths
    bool vertexColors = false;                          // multiply by the mesh's vertex colours
    bool doubleSided = false;                           // draw back faces too
    float glossiness = 0;                               // 0 matte .. 1 a tight, bright sun highlight
    Color emission{0, 0, 0, 1};                         // light the surface gives off itself, added after lighting
    std::vector<std::pair<std::string, Color>> colors;  // other named colours
    std::vector<std::pair<std::string, float>> floats;  // named numbers

private:
    uint64_t id_ = NextId();
    static uint64_t NextId();
};

}  // namespace sky
