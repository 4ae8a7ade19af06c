#include "platform/render/GltfModel.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/DataError.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/render/GltfReader.h"

namespace sky {

namespace {

// "models/cars/Dart.gltf#meshes/2" -> {"models/cars/Dart.gltf", "meshes/2"}
std::pair<std::string, std::string> SplitName(const std::string& name) {
    const size_t hash = name.find('#');
    if (hash == std::string::npos) return {name, ""};
    return {name.substr(0, hash), name.substr(hash + 1)};
}

bool EndsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// "2/1" -> {2, 1}; "2" -> {2, 0}; anything else -> {-1, -1}.
std::pair<int, int> ParseIndices(const std::string& s) {
    try {
        size_t used = 0;
        const int a = std::stoi(s, &used);
        if (used == s.size()) return {a, 0};
        if (s[used] != '/') return {-1, -1};
        const std::string rest = s.substr(used + 1);
        size_t used2 = 0;
        const int b = std::stoi(rest, &used2);
        if (used2 != rest.size()) return {-1, -1};
        return {a, b};
    } catch (const std::exception&) { return {-1, -1}; }
}

Json Vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

const bool kTemplateFormats = [] {
    auto convert = [](const std::string& name) {
        const auto [file, part] = SplitName(name);
        const std::shared_ptr<GltfModel> model = Assets::Load<GltfModel>(file);
        if (part.empty()) return model->DescribeScene();
        const int node = model->FindNode(part);
        if (node < 0) throw DataError(file, "", "", "the model has no node named '" + part + "'");
        return model->Describe(node);
    };
    return Template::AddFormat(".gltf", convert) && Template::AddFormat(".glb", convert);
}();

// A model named anywhere ("models/cars/Dart.gltf#Body") is read whole, once: its templates and meshes come
// from it.
[[maybe_unused]] const bool kPreloaded = Assets::AddPreloader([](const std::string& name, std::vector<const Json*>&) {
    const std::string file = SplitName(name).first;
    if (!EndsWith(file, ".gltf") && !EndsWith(file, ".glb")) return false;
    Assets::Load<GltfModel>(file);
    return true;
});

}  // namespace

bool GltfModel::IsModelName(const std::string& name) {
    const std::string file = SplitName(name).first;
    return EndsWith(file, ".gltf") || EndsWith(file, ".glb");
}

std::shared_ptr<GltfModel> GltfModel::LoadAsset(const std::string& relativePath) {
    std::optional<std::string> bytes;
    try {
        bytes = Files::Read(Paths::Asset(relativePath));
    } catch (const std::exception& e) { throw DataError(relativePath, "", "", e.what()); }
    if (!bytes) throw DataError(relativePath, "", "", "no such model file under " + Paths::AssetsPath());
    return Parse(*bytes, relativePath);
}

std::shared_ptr<GltfModel> GltfModel::Parse(const std::string& bytes, const std::string& relativePath) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model source;
    std::string error, warning;
    const std::string full = Paths::Asset(relativePath);
    const std::string baseDir =
        full.substr(0, full.find_last_of('/') == std::string::npos ? 0 : full.find_last_of('/'));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool binary = bytes.compare(0, 4, "glTF") == 0;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&source, &error, &warning, data, unsigned(bytes.size()), baseDir)
               : loader.LoadASCIIFromString(&source, &error, &warning, bytes.data(), unsigned(bytes.size()), baseDir);
    if (!ok) {
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        throw DataError(relativePath, "", "",
                        std::string(binary ? "not a readable glTF binary" : "not a readable glTF file") +
                            (error.empty() ? "" : ": " + error));
    }
    auto model = std::make_shared<GltfModel>();
    model->fileName_ = relativePath;
    GltfReader::Read(source, relativePath, *model);
    return model;
}

std::shared_ptr<Mesh> GltfModel::LoadMesh(const std::string& name) {
    const auto [file, part] = SplitName(name);
    const std::shared_ptr<GltfModel> model = Assets::Load<GltfModel>(file);
    if (part.empty()) return model->MergedMesh();
    if (part.rfind("meshes/", 0) == 0) {
        const auto [mesh, primitive] = ParseIndices(part.substr(7));
        if (mesh >= 0 && size_t(mesh) < model->meshes.size() && primitive >= 0 &&
            size_t(primitive) < model->meshes[size_t(mesh)].size())
            return model->meshes[size_t(mesh)][size_t(primitive)];
    }
    throw DataError(file, "", "", "the model has no mesh '" + part + "' (name one as meshes/<mesh>/<primitive>)");
}

std::shared_ptr<Material> GltfModel::LoadMaterial(const std::string& name) {
    const auto [file, part] = SplitName(name);
    const std::shared_ptr<GltfModel> model = Assets::Load<GltfModel>(file);
    if (part == "materials/default") return model->defaultMaterial;
    if (part.rfind("materials/", 0) == 0) {
        const auto [index, rest] = ParseIndices(part.substr(10));
        if (index >= 0 && rest == 0 && part.find('/', 10) == std::string::npos &&
            size_t(index) < model->materials.size())
            return model->materials[size_t(index)];
    }
    throw DataError(file, "", "", "the model has no material '" + part + "' (name one as materials/<index>)");
}

int GltfModel::FindNode(const std::string& name) const {
    int found = -1;
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name != name) continue;
        if (found >= 0) throw DataError(fileName_, "", "", "several nodes are named '" + name + "'");
        found = int(i);
    }
    return found;
}

const std::shared_ptr<Material>& GltfModel::MaterialOf(int mesh, int primitive) const {
    const int m = primitiveMaterials[size_t(mesh)][size_t(primitive)];
    return m < 0 ? defaultMaterial : materials[size_t(m)];
}

Json GltfModel::Describe(int index) const {
    const GltfNode& n = nodes[size_t(index)];
    Json o = Json::object();
    o["name"] = n.name;
    if (n.position != Vec3(0)) o["position"] = Vec(n.position);
    if (n.rotation != Quat(1, 0, 0, 0))
        o["quaternion"] = Json::array({n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w});
    if (n.scale != Vec3(1)) o["scale"] = Vec(n.scale);
    auto renderer = [&](int primitive) {
        return Json::array({Json{{"type", "MeshRenderer"},
                                 {"mesh", meshes[size_t(n.mesh)][size_t(primitive)]->assetPath},
                                 {"material", MaterialOf(n.mesh, primitive)->assetPath}}});
    };
    Json children = Json::array();
    if (n.mesh >= 0) {
        o["components"] = renderer(0);
        for (size_t p = 1; p < meshes[size_t(n.mesh)].size(); ++p)
            children.push_back(Json{{"name", n.name + "." + std::to_string(p)}, {"components", renderer(int(p))}});
    }
    for (int c : n.children)
        children.push_back(Describe(c));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

Json GltfModel::DescribeScene() const {
    if (roots.size() == 1) return Describe(roots[0]);
    std::string stem = fileName_.substr(fileName_.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));
    Json o{{"name", stem}};
    Json children = Json::array();
    for (int r : roots)
        children.push_back(Describe(r));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

std::shared_ptr<Mesh> GltfModel::MergedMesh() const {
    auto merged = std::make_shared<Mesh>();
    std::vector<std::pair<int, Mat4>> todo;
    for (int r : roots)
        todo.push_back({r, Mat4(1)});
    while (!todo.empty()) {
        const auto [index, parentMatrix] = todo.back();
        todo.pop_back();
        const GltfNode& n = nodes[size_t(index)];
        const Mat4 m = parentMatrix * glm::translate(Mat4(1), n.position) * glm::mat4_cast(n.rotation) *
                       glm::scale(Mat4(1), n.scale);
        if (n.mesh >= 0)
            for (size_t p = 0; p < meshes[size_t(n.mesh)].size(); ++p) {
                Mesh part = *meshes[size_t(n.mesh)][p];
                const Color tint = MaterialOf(n.mesh, int(p))->color;
                part.colors.resize(part.positions.size(), Color{});
                for (Color& c : part.colors)
                    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
                merged->Append(part, m);
            }
        for (int c : n.children)
            todo.push_back({c, m});
    }
    merged->assetPath = fileName_;
    return merged;
}

}  // namespace sky
