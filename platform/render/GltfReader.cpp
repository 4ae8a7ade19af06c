#include "platform/render/GltfReader.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/DataError.h"
#include "platform/render/GltfModel.h"

namespace sky {

namespace {

constexpr size_t kMaxElements = size_t(1) << 24;  // per accessor: far past any model a phone game draws
constexpr size_t kMaxStride = 252;                // the format's largest byte stride

// What an accessor holds, read out as floats (or indices) one element after another.
struct AccessorSpec {
    std::vector<int> types;       // allowed TINYGLTF_TYPE_*
    bool normalizedInts = false;  // unsigned byte and short accepted when normalized
};

float Linear01ToGamma(double v) { return float(std::pow(std::clamp(v, 0.0, 1.0), 1.0 / 2.2)); }

Color GammaColor(const std::vector<double>& linear, Color fallback) {
    if (linear.size() < 3) return fallback;
    return {Linear01ToGamma(linear[0]), Linear01ToGamma(linear[1]), Linear01ToGamma(linear[2]),
            linear.size() > 3 ? float(std::clamp(linear[3], 0.0, 1.0)) : 1.0f};
}

// Mirrors across x: the file is right-handed, the engine left-handed, both with +y up and the front at +z.
Vec3 Mirror(const Vec3& v) { return {-v.x, v.y, v.z}; }
Quat Mirror(const Quat& q) { return Quat(q.w, q.x, -q.y, -q.z); }

class Reader {
public:
    Reader(const tinygltf::Model& m, const std::string& file, GltfModel& out) : m_(m), file_(file), out_(out) {}

    void Run() {
        CheckExtensions();
        ReadMaterials();
        ReadMeshes();
        LinkStandIns();
        ReadNodes();
        ReadScene();
    }

private:
    [[noreturn]] void Fail(const std::string& part, const std::string& field, const std::string& message) const {
        throw DataError(file_, part, field, message);
    }

    static std::string Named(const char* list, size_t i, const std::string& name) {
        return std::string(list) + "[" + std::to_string(i) + "]" + (name.empty() ? "" : " '" + name + "'");
    }

    void CheckExtensions() const {
        for (const std::string& e : m_.extensionsRequired)
            Fail("", "extensionsRequired", "the model needs the extension " + e + ", which the game cannot read");
    }

    // ---- accessors ----

    struct View {
        const unsigned char* data = nullptr;  // first element; null for an accessor without a buffer view (zeros)
        size_t stride = 0;                    // bytes from one element to the next
        size_t count = 0;                     // elements
        int components = 0;                   // per element
        int componentType = 0;                // TINYGLTF_COMPONENT_TYPE_*
        bool normalized = false;
    };

    View Check(int index, const std::string& part, const std::string& field, const AccessorSpec& spec) const {
        if (index < 0 || size_t(index) >= m_.accessors.size())
            Fail(part, field,
                 "accessor " + std::to_string(index) + " does not exist (the file has " +
                     std::to_string(m_.accessors.size()) + ")");
        const tinygltf::Accessor& a = m_.accessors[size_t(index)];
        const std::string where = "accessor " + std::to_string(index);
        if (a.sparse.isSparse) Fail(part, field, where + " is sparse, which the game does not read");
        bool typeOk = false;
        for (int t : spec.types)
            typeOk = typeOk || a.type == t;
        if (!typeOk) Fail(part, field, where + " has the wrong element type (" + TypeName(a.type) + ")");
        if (a.count > kMaxElements)
            Fail(part, field, where + " holds " + std::to_string(a.count) + " elements, more than a model may have");
        View v;
        v.count = a.count;
        v.components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        v.componentType = a.componentType;
        v.normalized = a.normalized;
        CheckComponentType(a, spec, part, field, where);
        if (a.bufferView < 0) return v;
        if (size_t(a.bufferView) >= m_.bufferViews.size())
            Fail(part, field, where + " names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
        const tinygltf::BufferView& bv = m_.bufferViews[size_t(a.bufferView)];
        const std::string bvName = "buffer view " + std::to_string(a.bufferView);
        if (bv.buffer < 0 || size_t(bv.buffer) >= m_.buffers.size())
            Fail(part, field, bvName + " names buffer " + std::to_string(bv.buffer) + ", which does not exist");
        const tinygltf::Buffer& buffer = m_.buffers[size_t(bv.buffer)];
        // Compared without adding, so damaged sizes near the top of size_t cannot wrap around.
        if (bv.byteLength > buffer.data.size() || bv.byteOffset > buffer.data.size() - bv.byteLength)
            Fail(part, field,
                 bvName + " runs past the end of buffer " + std::to_string(bv.buffer) + " (" +
                     std::to_string(bv.byteLength) + " bytes from byte " + std::to_string(bv.byteOffset) +
                     ", the buffer has " + std::to_string(buffer.data.size()) + ")");
        const size_t elementSize =
            size_t(tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType))) * size_t(v.components);
        v.stride = bv.byteStride ? bv.byteStride : elementSize;
        if (v.stride < elementSize || v.stride > kMaxStride)
            Fail(part, field, bvName + "'s stride does not fit its elements");
        // Element count and stride are capped above, so this product cannot wrap; the offset is checked first.
        const size_t needed = a.count == 0 ? 0 : (a.count - 1) * v.stride + elementSize;
        if (a.byteOffset > bv.byteLength || needed > bv.byteLength - a.byteOffset)
            Fail(part, field,
                 where + " needs " + std::to_string(needed) + " bytes from byte " + std::to_string(a.byteOffset) +
                     " of " + bvName + ", which holds " + std::to_string(bv.byteLength));
        v.data = buffer.data.data() + bv.byteOffset + a.byteOffset;
        return v;
    }

    void CheckComponentType(const tinygltf::Accessor& a, const AccessorSpec& spec, const std::string& part,
                            const std::string& field, const std::string& where) const {
        const int c = a.componentType;
        if (spec.types.size() == 1 && spec.types[0] == TINYGLTF_TYPE_SCALAR && !spec.normalizedInts) {
            // indices
            if (c != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && c != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                c != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
                Fail(part, field, where + ": indices must be unsigned bytes, shorts or ints");
            return;
        }
        if (c == TINYGLTF_COMPONENT_TYPE_FLOAT) return;
        const bool unsignedInt =
            c == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || c == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
        if (spec.normalizedInts && unsignedInt && a.normalized) return;
        Fail(part, field,
             where + " must hold floats" + (spec.normalizedInts ? " or normalized unsigned bytes or shorts" : ""));
    }

    static std::string TypeName(int type) {
        switch (type) {
        case TINYGLTF_TYPE_SCALAR: return "SCALAR";
        case TINYGLTF_TYPE_VEC2: return "VEC2";
        case TINYGLTF_TYPE_VEC3: return "VEC3";
        case TINYGLTF_TYPE_VEC4: return "VEC4";
        case TINYGLTF_TYPE_MAT2: return "MAT2";
        case TINYGLTF_TYPE_MAT3: return "MAT3";
        case TINYGLTF_TYPE_MAT4: return "MAT4";
        default: return "unknown";
        }
    }

    static float Component(const View& v, size_t element, int component) {
        if (!v.data) return 0;
        const unsigned char* p = v.data + element * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            std::memcpy(&f, p + size_t(component) * 4, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return float(p[component]) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p + size_t(component) * 2, 2);
            return float(s) / 65535.0f;
        }
        default: return 0;
        }
    }

    static uint32_t Index(const View& v, size_t element) {
        if (!v.data) return 0;
        const unsigned char* p = v.data + element * v.stride;
        switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            uint16_t s;
            std::memcpy(&s, p, 2);
            return s;
        }
        default: {
            uint32_t i;
            std::memcpy(&i, p, 4);
            return i;
        }
        }
    }

    std::vector<Vec3> ReadVec3(const View& v, const std::string& part, const std::string& field) const {
        std::vector<Vec3> out(v.count);
        for (size_t i = 0; i < v.count; ++i) {
            out[i] = {Component(v, i, 0), Component(v, i, 1), Component(v, i, 2)};
            if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y) || !std::isfinite(out[i].z))
                Fail(part, field, "element " + std::to_string(i) + " is not a finite number");
        }
        return out;
    }

    // ---- materials ----

    void ReadMaterials() {
        out_.defaultMaterial = std::make_shared<Material>(ShaderKind::Lit, Color{1, 1, 1, 1});
        out_.defaultMaterial->assetPath = file_ + "#materials/default";
        for (size_t i = 0; i < m_.materials.size(); ++i)
            out_.materials.push_back(ReadMaterial(m_.materials[i], Named("materials", i, m_.materials[i].name), i));
    }

    std::shared_ptr<Material> ReadMaterial(const tinygltf::Material& src, const std::string& part, size_t index) {
        auto mat = std::make_shared<Material>(ShaderKind::Lit);
        mat->assetPath = file_ + "#materials/" + std::to_string(index);
        const tinygltf::PbrMetallicRoughness& pbr = src.pbrMetallicRoughness;
        if (!pbr.baseColorFactor.empty() && pbr.baseColorFactor.size() != 4)
            Fail(part, "pbrMetallicRoughness.baseColorFactor", "expected 4 numbers");
        mat->color = GammaColor(pbr.baseColorFactor, Color{1, 1, 1, 1});
        // Rough surfaces (the format's default) have no highlight; smooth paint a tight one.
        mat->glossiness = float(std::clamp(1.0 - pbr.roughnessFactor, 0.0, 1.0));
        mat->emission = GammaColor(src.emissiveFactor, Color{0, 0, 0, 1});
        mat->emission.a = 1;
        mat->doubleSided = src.doubleSided;
        if (src.alphaMode == "BLEND") mat->blend = BlendMode::Transparent;
        else if (src.alphaMode != "OPAQUE" && src.alphaMode != "MASK")
            Fail(part, "alphaMode", "expected OPAQUE, MASK or BLEND, not \"" + src.alphaMode + "\"");
        if (pbr.baseColorTexture.index >= 0) {
            if (pbr.baseColorTexture.texCoord != 0)
                Fail(part, "pbrMetallicRoughness.baseColorTexture.texCoord", "only TEXCOORD_0 is read");
            mat->mainTexture = ReadTexture(pbr.baseColorTexture.index, part);
        }
        return mat;
    }

    std::shared_ptr<Texture> ReadTexture(int index, const std::string& part) {
        const std::string field = "pbrMetallicRoughness.baseColorTexture";
        if (size_t(index) >= m_.textures.size())
            Fail(part, field, "texture " + std::to_string(index) + " does not exist");
        if (auto it = textures_.find(index); it != textures_.end()) return it->second;
        const tinygltf::Texture& t = m_.textures[size_t(index)];
        if (t.source < 0 || size_t(t.source) >= m_.images.size())
            Fail(part, field, "texture " + std::to_string(index) + " names no existing image");
        const tinygltf::Image& img = m_.images[size_t(t.source)];
        const std::string imgName = "image " + std::to_string(t.source) + (img.uri.empty() ? "" : " (" + img.uri + ")");
        if (img.image.empty() || img.width <= 0 || img.height <= 0) Fail(part, field, imgName + " could not be read");
        if (img.bits != 8 || (img.component != 3 && img.component != 4))
            Fail(part, field, imgName + " must be 8-bit RGB or RGBA");
        std::vector<uint8_t> rgba(size_t(img.width) * size_t(img.height) * 4, 255);
        const size_t pixels = size_t(img.width) * size_t(img.height);
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < img.component; ++c)
                rgba[p * 4 + size_t(c)] = img.image[p * size_t(img.component) + size_t(c)];
        auto tex = std::make_shared<Texture>(img.width, img.height, std::move(rgba));
        tex->assetPath = file_ + "#textures/" + std::to_string(index);
        if (t.sampler >= 0 && size_t(t.sampler) < m_.samplers.size()) {
            const tinygltf::Sampler& s = m_.samplers[size_t(t.sampler)];
            if (s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST) tex->filter = Texture::Filter::Point;
            if (s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) tex->wrap = Texture::Wrap::Clamp;
        }
        textures_[index] = tex;
        return tex;
    }

    // ---- meshes ----

    void ReadMeshes() {
        // A material drawn with vertex colours multiplies them in; primitives of it without colours get white.
        std::vector<bool> coloured(m_.materials.size() + 1, false);
        for (const tinygltf::Mesh& mesh : m_.meshes)
            for (const tinygltf::Primitive& p : mesh.primitives)
                if (p.attributes.count("COLOR_0") && p.material >= -1 && p.material < int(m_.materials.size()))
                    coloured[size_t(p.material) + 1] = true;  // -1 (no material) is slot 0
        out_.defaultMaterial->vertexColors = coloured[0];
        for (size_t i = 0; i < out_.materials.size(); ++i)
            out_.materials[i]->vertexColors = coloured[i + 1];

        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tinygltf::Mesh& mesh = m_.meshes[i];
            std::vector<std::shared_ptr<Mesh>> prims;
            std::vector<int> mats;
            if (mesh.primitives.empty()) Fail(Named("meshes", i, mesh.name), "primitives", "a mesh has primitives");
            for (size_t p = 0; p < mesh.primitives.size(); ++p) {
                const std::string part = Named("meshes", i, mesh.name) + " primitive " + std::to_string(p);
                const tinygltf::Primitive& prim = mesh.primitives[p];
                if (prim.material < -1 || prim.material >= int(m_.materials.size()))
                    Fail(part, "material", "material " + std::to_string(prim.material) + " does not exist");
                auto engineMesh = ReadPrimitive(prim, part, coloured[size_t(prim.material) + 1]);
                engineMesh->assetPath = file_ + "#meshes/" + std::to_string(i) + "/" + std::to_string(p);
                prims.push_back(std::move(engineMesh));
                mats.push_back(prim.material);
            }
            out_.meshes.push_back(std::move(prims));
            out_.primitiveMaterials.push_back(std::move(mats));
        }
    }

    // A mesh's "extras" may name other meshes of the file that stand in for it: {"coarser": {"mesh": M,
    // "belowPixels": P}} drawn where it spans fewer than P pixels on screen (M may have a coarser one of its
    // own), and {"shadowCaster": S} drawn into the sun's shadow map instead. A stand-in has as many primitives
    // as the mesh, each standing in for the one of the same index; meshes that no node places are read too.
    void LinkStandIns() const {
        // Read and checked whole before any is linked: meshes holding each other in a loop would never be freed.
        std::vector<int> coarser(m_.meshes.size(), -1), caster(m_.meshes.size(), -1);
        std::vector<float> below(m_.meshes.size(), 0);
        for (size_t i = 0; i < m_.meshes.size(); ++i) {
            const tinygltf::Value& extras = m_.meshes[i].extras;
            if (!extras.IsObject()) continue;
            const std::string part = Named("meshes", i, m_.meshes[i].name);
            if (extras.Has("coarser")) {
                const tinygltf::Value& c = extras.Get("coarser");
                if (!c.IsObject() || !c.Has("belowPixels") || !c.Get("belowPixels").IsNumber())
                    Fail(part, "extras.coarser", "expected {\"mesh\": <index>, \"belowPixels\": <number>}");
                const double pixels = c.Get("belowPixels").GetNumberAsDouble();
                if (!(pixels > 0 && pixels < 1e6)) Fail(part, "extras.coarser.belowPixels", "must be above 0");
                below[i] = float(pixels);
                coarser[i] = StandIn(i, c.Has("mesh") ? c.Get("mesh") : tinygltf::Value(), part, "extras.coarser.mesh");
            }
            if (extras.Has("shadowCaster"))
                caster[i] = StandIn(i, extras.Get("shadowCaster"), part, "extras.shadowCaster");
        }
        // Stand-ins that lead back to a mesh they passed, by either link, would hold each other for ever (and a
        // chain of coarser meshes would pick stand-ins for ever).
        std::vector<char> state(m_.meshes.size(), 0);  // 0 not reached, 1 on the walk, 2 leads to no loop
        auto walk = [&](auto& self, size_t i) -> void {
            if (state[i] == 2) return;
            if (state[i] == 1) Fail(Named("meshes", i, m_.meshes[i].name), "extras", "the stand-in meshes loop back");
            state[i] = 1;
            for (const int next : {coarser[i], caster[i]})
                if (next >= 0) self(self, size_t(next));
            state[i] = 2;
        };
        for (size_t i = 0; i < m_.meshes.size(); ++i)
            walk(walk, i);
        for (size_t i = 0; i < m_.meshes.size(); ++i)
            for (size_t p = 0; p < out_.meshes[i].size(); ++p) {
                if (coarser[i] >= 0) {
                    out_.meshes[i][p]->coarser = out_.meshes[size_t(coarser[i])][p];
                    out_.meshes[i][p]->coarserBelowPixels = below[i];
                }
                if (caster[i] >= 0) out_.meshes[i][p]->shadowCaster = out_.meshes[size_t(caster[i])][p];
            }
    }

    // The mesh index `v` names as a stand-in for mesh `i`.
    int StandIn(size_t i, const tinygltf::Value& v, const std::string& part, const std::string& field) const {
        if (!v.IsInt()) Fail(part, field, "expected the index of a mesh");
        const int s = v.GetNumberAsInt();
        if (s < 0 || size_t(s) >= out_.meshes.size() || size_t(s) == i)
            Fail(part, field, "mesh " + std::to_string(s) + " does not exist or is the mesh itself");
        if (out_.meshes[size_t(s)].size() != out_.meshes[i].size())
            Fail(part, field,
                 "mesh " + std::to_string(s) + " has " + std::to_string(out_.meshes[size_t(s)].size()) +
                     " primitives for " + std::to_string(out_.meshes[i].size()));
        return s;
    }

    std::shared_ptr<Mesh> ReadPrimitive(const tinygltf::Primitive& prim, const std::string& part, bool coloured) const {
        auto attr = [&](const char* name) {
            auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const int mode = prim.mode < 0 ? TINYGLTF_MODE_TRIANGLES : prim.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
            mode != TINYGLTF_MODE_TRIANGLE_FAN)
            Fail(part, "mode", "only triangles are drawn (mode " + std::to_string(mode) + " is points or lines)");
        if (attr("POSITION") < 0) Fail(part, "attributes.POSITION", "a primitive needs positions");

        auto mesh = std::make_shared<Mesh>();
        const View pos = Check(attr("POSITION"), part, "attributes.POSITION", {{TINYGLTF_TYPE_VEC3}});
        mesh->positions = ReadVec3(pos, part, "attributes.POSITION");
        const size_t n = pos.count;
        auto sameCount = [&](const View& v, const char* field) {
            if (v.count != n)
                Fail(part, field,
                     "holds " + std::to_string(v.count) + " elements for " + std::to_string(n) + " positions");
        };
        if (attr("NORMAL") >= 0) {
            const View v = Check(attr("NORMAL"), part, "attributes.NORMAL", {{TINYGLTF_TYPE_VEC3}});
            sameCount(v, "attributes.NORMAL");
            mesh->normals = ReadVec3(v, part, "attributes.NORMAL");
        }
        if (attr("TEXCOORD_0") >= 0) {
            const View v = Check(attr("TEXCOORD_0"), part, "attributes.TEXCOORD_0", {{TINYGLTF_TYPE_VEC2}, true});
            sameCount(v, "attributes.TEXCOORD_0");
            for (size_t i = 0; i < n; ++i)
                mesh->uvs.push_back({Component(v, i, 0), Component(v, i, 1)});
        }
        if (attr("COLOR_0") >= 0) {
            const View v =
                Check(attr("COLOR_0"), part, "attributes.COLOR_0", {{TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4}, true});
            sameCount(v, "attributes.COLOR_0");
            for (size_t i = 0; i < n; ++i)
                mesh->colors.push_back({Linear01ToGamma(Component(v, i, 0)), Linear01ToGamma(Component(v, i, 1)),
                                        Linear01ToGamma(Component(v, i, 2)),
                                        v.components == 4 ? std::clamp(Component(v, i, 3), 0.0f, 1.0f) : 1.0f});
        } else if (coloured) {
            mesh->colors.assign(n, Color{});
        }

        std::vector<uint32_t> order;
        if (prim.indices >= 0) {
            const View v = Check(prim.indices, part, "indices", {{TINYGLTF_TYPE_SCALAR}});
            order.resize(v.count);
            for (size_t i = 0; i < v.count; ++i) {
                order[i] = Index(v, i);
                if (order[i] >= n)
                    Fail(part, "indices",
                         "index " + std::to_string(order[i]) + " at " + std::to_string(i) + " is past the " +
                             std::to_string(n) + " vertices");
            }
        } else {
            order.resize(n);
            for (size_t i = 0; i < n; ++i)
                order[i] = uint32_t(i);
        }
        mesh->indices = Triangulate(order, mode, part);
        for (Vec3& p : mesh->positions)
            p = Mirror(p);
        for (Vec3& v : mesh->normals)
            v = Mirror(v);
        if (mesh->normals.empty()) FlatNormals(*mesh);
        mesh->RecalculateBounds();
        return mesh;
    }

    // Triangles as the engine lists them: the mirroring turns the file's counter-clockwise fronts around, so
    // each triangle's last two corners swap to keep its front outside.
    std::vector<uint32_t> Triangulate(const std::vector<uint32_t>& v, int mode, const std::string& part) const {
        std::vector<uint32_t> tri;
        auto add = [&](uint32_t a, uint32_t b, uint32_t c) { tri.insert(tri.end(), {a, c, b}); };
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            if (v.size() % 3 != 0)
                Fail(part, "indices", std::to_string(v.size()) + " corners do not make whole triangles");
            for (size_t i = 0; i + 2 < v.size(); i += 3)
                add(v[i], v[i + 1], v[i + 2]);
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            for (size_t i = 0; i + 2 < v.size(); ++i)
                if (i % 2 == 0) add(v[i], v[i + 1], v[i + 2]);
                else add(v[i + 1], v[i], v[i + 2]);
        } else {
            for (size_t i = 1; i + 1 < v.size(); ++i)
                add(v[0], v[i], v[i + 1]);
        }
        return tri;
    }

    // The format asks for flat shading when a primitive has no normals: every triangle gets corners of its own.
    static void FlatNormals(Mesh& mesh) {
        Mesh flat;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            const uint32_t c[3] = {mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]};
            Vec3 normal =
                glm::cross(mesh.positions[c[1]] - mesh.positions[c[0]], mesh.positions[c[2]] - mesh.positions[c[0]]);
            const float len = glm::length(normal);
            normal = len > 0 ? normal / len : Vec3(0, 1, 0);
            for (uint32_t k : c) {
                flat.indices.push_back(uint32_t(flat.positions.size()));
                flat.positions.push_back(mesh.positions[k]);
                flat.normals.push_back(normal);
                if (!mesh.uvs.empty()) flat.uvs.push_back(mesh.uvs[k]);
                if (!mesh.colors.empty()) flat.colors.push_back(mesh.colors[k]);
            }
        }
        mesh.positions = std::move(flat.positions);
        mesh.normals = std::move(flat.normals);
        mesh.uvs = std::move(flat.uvs);
        mesh.colors = std::move(flat.colors);
        mesh.indices = std::move(flat.indices);
    }

    // ---- nodes and scene ----

    void ReadNodes() {
        out_.nodes.resize(m_.nodes.size());
        for (size_t i = 0; i < m_.nodes.size(); ++i) {
            const tinygltf::Node& src = m_.nodes[i];
            GltfNode& node = out_.nodes[i];
            const std::string part = Named("nodes", i, src.name);
            node.name = src.name.empty() ? "Node" + std::to_string(i) : src.name;
            // Object paths use '/' between names.
            for (char& c : node.name)
                if (c == '/') c = '_';
            if (src.mesh >= int(m_.meshes.size()) || src.mesh < -1)
                Fail(part, "mesh", "mesh " + std::to_string(src.mesh) + " does not exist");
            node.mesh = src.mesh;
            ReadTransform(src, part, node);
            for (int c : src.children) {
                if (c < 0 || size_t(c) >= m_.nodes.size())
                    Fail(part, "children", "node " + std::to_string(c) + " does not exist");
                if (out_.nodes[size_t(c)].parent >= 0 || size_t(c) == i)
                    Fail(part, "children", "node " + std::to_string(c) + " has more than one parent");
                out_.nodes[size_t(c)].parent = int(i);
                node.children.push_back(c);
            }
        }
        // With one parent each, a loop is a chain of parents that never reaches a root.
        for (size_t i = 0; i < out_.nodes.size(); ++i) {
            int p = out_.nodes[i].parent;
            for (size_t steps = 0; p >= 0; ++steps, p = out_.nodes[size_t(p)].parent)
                if (steps > out_.nodes.size())
                    Fail(Named("nodes", i, m_.nodes[i].name), "children", "the node tree loops back on itself");
        }
    }

    void ReadTransform(const tinygltf::Node& src, const std::string& part, GltfNode& node) const {
        auto finite = [&](const std::vector<double>& v, const char* field, size_t size) {
            if (v.empty()) return false;
            if (v.size() != size) Fail(part, field, "expected " + std::to_string(size) + " numbers");
            for (double d : v)
                if (!std::isfinite(d)) Fail(part, field, "holds a number that is not finite");
            return true;
        };
        if (finite(src.matrix, "matrix", 16)) {
            Mat4 m;
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 4; ++r)
                    m[c][r] = float(src.matrix[size_t(c) * 4 + size_t(r)]);
            Vec3 scale, translation, skew;
            Vec4 perspective;
            Quat rotation;
            if (!glm::decompose(m, scale, rotation, translation, skew, perspective))
                Fail(part, "matrix", "is not a placement (it cannot be split into move, turn and scale)");
            node.position = Mirror(translation);
            node.rotation = Mirror(glm::normalize(rotation));
            node.scale = scale;
            return;
        }
        if (finite(src.translation, "translation", 3))
            node.position = Mirror(Vec3(src.translation[0], src.translation[1], src.translation[2]));
        if (finite(src.rotation, "rotation", 4)) {
            const Quat q(float(src.rotation[3]), float(src.rotation[0]), float(src.rotation[1]),
                         float(src.rotation[2]));
            if (glm::length(q) < 1e-6f) Fail(part, "rotation", "a rotation quaternion cannot be zero");
            node.rotation = Mirror(glm::normalize(q));
        }
        if (finite(src.scale, "scale", 3)) node.scale = Vec3(src.scale[0], src.scale[1], src.scale[2]);
    }

    void ReadScene() {
        if (m_.scenes.empty()) {
            for (size_t i = 0; i < out_.nodes.size(); ++i)
                if (out_.nodes[i].parent < 0) out_.roots.push_back(int(i));
            return;
        }
        const int scene = m_.defaultScene >= 0 ? m_.defaultScene : 0;
        if (size_t(scene) >= m_.scenes.size()) Fail("", "scene", "scene " + std::to_string(scene) + " does not exist");
        const std::string part = Named("scenes", size_t(scene), m_.scenes[size_t(scene)].name);
        for (int n : m_.scenes[size_t(scene)].nodes) {
            if (n < 0 || size_t(n) >= out_.nodes.size())
                Fail(part, "nodes", "node " + std::to_string(n) + " does not exist");
            if (out_.nodes[size_t(n)].parent >= 0)
                Fail(part, "nodes", "node " + std::to_string(n) + " is a child of another node, not a root");
            out_.roots.push_back(n);
        }
    }

    const tinygltf::Model& m_;
    const std::string& file_;
    GltfModel& out_;
    std::map<int, std::shared_ptr<Texture>> textures_;  // pictures already read, by texture index
};

}  // namespace

void GltfReader::Read(const tinygltf::Model& source, const std::string& file, GltfModel& out) {
    Reader(source, file, out).Run();
}

}  // namespace sky
