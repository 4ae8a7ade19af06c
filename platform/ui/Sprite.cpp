#include "platform/ui/Sprite.h"

#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"

namespace sky {
namespace {

bool IsSpriteFile(const std::string& path) { return path.size() > 5 && path.substr(path.size() - 5) == ".json"; }

// A missing key gives zeros, which Create reads as the whole texture for a rectangle.
Vec4 ReadVec4(const Json& j, const std::string& key, const std::string& file) {
    if (!j.contains(key)) return {0, 0, 0, 0};
    const Json& v = j[key];
    if (!v.is_array() || v.size() != 4) throw std::runtime_error(file + ": \"" + key + "\" is an array of 4 numbers");
    Vec4 out;
    for (int i = 0; i < 4; ++i) {
        if (!v[size_t(i)].is_number()) throw std::runtime_error(file + ": \"" + key + "\" is an array of 4 numbers");
        out[i] = v[size_t(i)].get<float>();
    }
    return out;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::LoadAsset(const std::string& relativePath) {
    if (!IsSpriteFile(relativePath)) return Create(Assets::Load<Texture>(relativePath));
    auto text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw std::runtime_error("no such sprite file: " + relativePath);
    const Json j = JsonReader::Parse(*text, relativePath);
    if (!j.is_object() || !j.contains("texture") || !j["texture"].is_string())
        throw std::runtime_error(relativePath + ": a sprite file names its \"texture\"");
    auto sprite = Create(Assets::Load<Texture>(j["texture"].get<std::string>()), ReadVec4(j, "rect", relativePath),
                         ReadVec4(j, "border", relativePath));
    const Vec4 r = sprite->rect;
    if (r.x < 0 || r.y < 0 || r.x + r.z > float(sprite->texture->width()) ||
        r.y + r.w > float(sprite->texture->height()))
        throw std::runtime_error(relativePath + ": \"rect\" lies outside the texture");
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Vec4 rect, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    if (rect.z <= 0 || rect.w <= 0) rect = {0, 0, float(texture->width()), float(texture->height())};
    // The UI draws it when shown: it need not go to the GPU with the scene's pictures.
    texture->uploadWhenDrawn = true;
    s->texture = std::move(texture);
    s->rect = rect;
    s->border = border;
    return s;
}

Vec2 Sprite::Uv(Vec2 p) const {
    // The floor of 1 avoids division by zero. For a rectangle at y 10, 20 high, in a texture of
    // height 100, the sprite's bottom maps to 0.3 and its top to 0.1.
    const float w = float(std::max(1, texture->width()));
    const float h = float(std::max(1, texture->height()));
    // Sprite pixels count up from the bottom; texture rows count down from the top.
    return {(rect.x + p.x) / w, (rect.y + rect.w - p.y) / h};
}

const SpriteHull& Sprite::hull() const {
    const uint64_t id = texture ? texture->id() : 0;
    const uint32_t version = texture ? texture->version() : 0;
    if (id != hullTexture_ || version != hullVersion_) {
        hull_ = SpriteHull::Of(*this);
        hullTexture_ = id;
        hullVersion_ = version;
    }
    return hull_;
}

namespace {
// Sprite files: under sprites/, and beside their pictures under textures/.
[[maybe_unused]] const bool checked = DataChecks::AddFileCheck({[](const std::string& p) {
                                                                    return (DataChecks::StartsWith(p, "sprites/") ||
                                                                            DataChecks::StartsWith(p, "textures/")) &&
                                                                           DataChecks::EndsWith(p, ".json");
                                                                },
                                                                [](const std::string& p) { Sprite::LoadAsset(p); }});
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>&) {
    if (!(DataChecks::StartsWith(p, "sprites/") || DataChecks::StartsWith(p, "textures/")) ||
        !DataChecks::EndsWith(p, ".json"))
        return false;
    Assets::Load<Sprite>(p);
    return true;
});
}  // namespace

}  // namespace sky
