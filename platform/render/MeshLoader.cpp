#include "platform/render/MeshLoader.h"

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/core/FieldCodec.h"
#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"
#include "platform/render/GltfModel.h"
#include "platform/render/Primitives.h"

namespace sky {

namespace {

// A missing key gives the fallback without an error, while a key that is present goes through the
// codec, which reports problems under that key's name.
template <class T>
T ReadOr(const Json& part, const char* key, T fallback, ReadContext& ctx) {
    if (!part.contains(key)) return fallback;
    ctx.field = key;
    T v = fallback;
    FieldCodec<T>::Read(part[key], v, ctx);
    return v;
}

std::shared_ptr<Mesh> MakePart(const Json& part, ReadContext& ctx) {
    ctx.field = "primitive";
    if (!part.contains("primitive") || !part["primitive"].is_string())
        ctx.Fail("each part names its primitive (box, sphere, cylinder, plane, quad)");
    const std::string kind = part["primitive"].get<std::string>();
    if (kind == "box") return Primitives::Box(ReadOr<Vec3>(part, "size", {1, 1, 1}, ctx));
    if (kind == "sphere")
        return Primitives::Sphere(ReadOr<float>(part, "radius", 0.5f, ctx), ReadOr<int>(part, "segments", 16, ctx),
                                  ReadOr<int>(part, "rings", 10, ctx));
    if (kind == "cylinder")
        return Primitives::Cylinder(ReadOr<float>(part, "radius", 0.5f, ctx), ReadOr<float>(part, "height", 1, ctx),
                                    ReadOr<int>(part, "segments", 16, ctx));
    // A plane part is 1x1 unless it gives a size, unlike the built-in "primitives/plane". Its size
    // has two numbers, where a box takes three.
    if (kind == "plane") return Primitives::Plane(ReadOr<Vec2>(part, "size", {1, 1}, ctx), 1, 1);
    if (kind == "quad") return Primitives::Quad(ReadOr<Vec2>(part, "size", {1, 1}, ctx));
    ctx.field = "primitive";
    ctx.Fail("unknown primitive \"" + kind + "\"");
}

}  // namespace

std::shared_ptr<Mesh> MeshLoader::FromModelJson(const Json& doc, const std::string& nameForErrors) {
    ReadContext ctx;
    ctx.file = nameForErrors;
    ctx.objectPath = "model";
    if (!doc.is_object() || !doc.contains("parts") || !doc["parts"].is_array())
        ctx.Fail("a model file is an object with a \"parts\" array");
    auto mesh = std::make_shared<Mesh>();
    for (size_t i = 0; i < doc["parts"].size(); ++i) {
        const Json& part = doc["parts"][i];
        ctx.objectPath = "parts[" + std::to_string(i) + "]";
        if (!part.is_object()) ctx.Fail("a part is an object");
        std::shared_ptr<Mesh> piece = MakePart(part, ctx);
        const Color tint = ReadOr<Color>(part, "color", Color{}, ctx);
        for (Color& c : piece->colors)
            c = tint;
        const Vec3 position = ReadOr<Vec3>(part, "position", {0, 0, 0}, ctx);
        const Quat rotation = ReadOr<Quat>(part, "rotation", Quat(1, 0, 0, 0), ctx);
        const Vec3 scale = ReadOr<Vec3>(part, "scale", {1, 1, 1}, ctx);
        const Mat4 place = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation) * glm::scale(Mat4(1), scale);
        mesh->Append(*piece, place);
    }
    return mesh;
}

std::shared_ptr<Mesh> MeshLoader::Load(const std::string& relativePath) {
    if (GltfModel::IsModelName(relativePath)) return GltfModel::LoadMesh(relativePath);
    if (relativePath == "primitives/box") return Primitives::Box();
    if (relativePath == "primitives/sphere") return Primitives::SphereWithCoarser();
    if (relativePath == "primitives/cylinder") return Primitives::CylinderWithCoarser();
    if (relativePath == "primitives/tube") return Primitives::TubeWithCoarser();
    if (relativePath == "primitives/plane") return Primitives::Plane();
    if (relativePath == "primitives/quad") return Primitives::Quad();
    if (relativePath.rfind("primitives/", 0) == 0) throw std::runtime_error("no such primitive: " + relativePath);

    const std::optional<std::string> text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw std::runtime_error("no such model file: " + relativePath);
    return FromModelJson(JsonReader::Parse(*text, relativePath), relativePath);
}

}  // namespace sky
