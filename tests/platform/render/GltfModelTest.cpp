// glTF model files: meshes, materials and the node tree arrive in the engine's frame with their fronts outside,
// data reaches a model's nodes, meshes and materials by name, every shipped model loads, and broken files are
// refused at load with the file and the fault named.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/component_wise.hpp>
#include <random>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Template.h"
#include "platform/core/Transform.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "tests/platform/render/MeshVolume.h"

namespace sky::test {
namespace {

const char* kFile = "models/test/Fixture.gltf";

std::string Base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 2]));
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

template <class T>
void Put(std::string& bin, std::initializer_list<T> values) {
    for (T v : values)
        bin.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// One triangle facing +z in the file's frame, (0,0,0) (1,0,0) (0,1,0), with normals, half-grey linear colours
// and indices; a root node "Car" holding a turned and moved child "WheelFL" with the mesh.
struct Fixture {
    std::string bin;
    Json doc;

    Fixture() {
        Put<float>(bin, {0, 0, 0, 1, 0, 0, 0, 1, 0});                                      // positions, 36 bytes at 0
        Put<float>(bin, {0, 0, 1, 0, 0, 1, 0, 0, 1});                                      // normals, 36 bytes at 36
        Put<float>(bin, {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1});  // colours at 72
        Put<uint16_t>(bin, {0, 1, 2, 0});                                                  // indices (padded), at 120
        auto view = [](int offset, int length) {
            return Json{{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
        };
        const float s = std::sin(glm::radians(15.0f)), c = std::cos(glm::radians(15.0f));
        doc = {
            {"asset", {{"version", "2.0"}}},
            {"scene", 0},
            {"scenes", Json::array({{{"nodes", {0}}}})},
            {"nodes",
             Json::array(
                 {{{"name", "Car"}, {"children", {1}}},
                  {{"name", "WheelFL"}, {"mesh", 0}, {"translation", {0.8, 0.3, 1.2}}, {"rotation", {0, s, 0, c}}}})},
            {"meshes", Json::array({{{"name", "Wheel"},
                                     {"primitives",
                                      Json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"COLOR_0", 2}}},
                                                    {"indices", 3},
                                                    {"material", 0}}})}}})},
            {"materials", Json::array({{{"name", "Rubber"},
                                        {"pbrMetallicRoughness",
                                         {{"baseColorFactor", {0.25, 0.25, 0.25, 1}}, {"roughnessFactor", 0.4}}}}})},
            {"accessors",
             Json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                          {{"bufferView", 1}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}},
                          {{"bufferView", 2}, {"componentType", 5126}, {"count", 3}, {"type", "VEC4"}},
                          {{"bufferView", 3}, {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}}})},
            {"bufferViews", Json::array({view(0, 36), view(36, 36), view(72, 48), view(120, 6)})},
            {"buffers", Json::array({{{"byteLength", bin.size()},
                                      {"uri", "data:application/octet-stream;base64," + Base64(bin)}}})}};
    }

    std::string Text() const { return doc.dump(); }

    // The same model as one .glb: a JSON chunk and a binary chunk, the buffer without a uri.
    std::string Binary() const {
        Json d = doc;
        d["buffers"][0].erase("uri");
        std::string json = d.dump();
        while (json.size() % 4)
            json += ' ';
        std::string data = bin;
        while (data.size() % 4)
            data += '\0';
        std::string glb = "glTF";
        Put<uint32_t>(glb, {2, uint32_t(12 + 8 + json.size() + 8 + data.size())});
        Put<uint32_t>(glb, {uint32_t(json.size()), 0x4E4F534Au});
        glb += json;
        Put<uint32_t>(glb, {uint32_t(data.size()), 0x004E4942u});
        glb += data;
        return glb;
    }
};

TEST(GltfModelTest, MeshesMaterialsAndNodesArriveInTheEngineFrame) {
    const auto model = GltfModel::Parse(Fixture().Text(), kFile);
    ASSERT_EQ(model->meshes.size(), 1u);
    const Mesh& m = *model->meshes[0][0];
    // Mirrored across x, front still toward +z.
    EXPECT_EQ(m.positions[1], Vec3(-1, 0, 0));
    EXPECT_EQ(m.positions[2], Vec3(0, 1, 0));
    ASSERT_EQ(m.indices.size(), 3u);
    const Vec3 front = glm::cross(m.positions[m.indices[1]] - m.positions[m.indices[0]],
                                  m.positions[m.indices[2]] - m.positions[m.indices[0]]);
    EXPECT_GT(front.z, 0);
    EXPECT_EQ(m.normals[0], Vec3(0, 0, 1));
    EXPECT_EQ(m.bounds().min(), Vec3(-1, 0, 0));
    // Linear colours become the engine's gamma-encoded ones.
    EXPECT_NEAR(m.colors[0].r, std::pow(0.5f, 1 / 2.2f), 1e-4f);
    const Material& mat = *model->materials[0];
    EXPECT_NEAR(mat.color.r, std::pow(0.25f, 1 / 2.2f), 1e-4f);
    EXPECT_NEAR(mat.glossiness, 0.6f, 1e-5f);
    EXPECT_TRUE(mat.vertexColors);

    ASSERT_EQ(model->nodes.size(), 2u);
    EXPECT_EQ(model->roots, std::vector<int>{0});
    const GltfNode& wheel = model->nodes[1];
    EXPECT_EQ(wheel.name, "WheelFL");
    EXPECT_EQ(wheel.parent, 0);
    EXPECT_EQ(wheel.position, Vec3(-0.8f, 0.3f, 1.2f));
    // The turn, mirrored: turning the mirrored point equals mirroring the turned point.
    const Quat file = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    for (const Vec3 p : {Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(0.3f, 0.5f, -0.7f)}) {
        const Vec3 turned = file * p;
        const Vec3 expected(-turned.x, turned.y, turned.z);
        const Vec3 got = wheel.rotation * Vec3(-p.x, p.y, p.z);
        EXPECT_NEAR(glm::distance(got, expected), 0, 1e-5f);
    }
}

// The fixture with two more meshes that reuse the triangle's accessors, to name as stand-ins in extras.
Json WithStandIns(Json d) {
    for (int k = 0; k < 2; ++k)
        d["meshes"].push_back(
            {{"primitives", Json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}, {"indices", 3}}})}});
    return d;
}

// A mesh's extras name its stand-ins among the file's meshes: a chain of coarser ones with the spans below
// which each takes over, and the one the shadow map draws.
TEST(GltfModelTest, ExtrasNameCoarserMeshesAndTheShadowCaster) {
    Json d = WithStandIns(Fixture().doc);
    d["meshes"][0]["extras"] = {{"coarser", {{"mesh", 1}, {"belowPixels", 40}}}, {"shadowCaster", 2}};
    d["meshes"][1]["extras"] = {{"coarser", {{"mesh", 2}, {"belowPixels", 12.5}}}};
    const auto model = GltfModel::Parse(d.dump(), kFile);
    const Mesh &full = *model->meshes[0][0], &coarser = *model->meshes[1][0], &coarsest = *model->meshes[2][0];
    EXPECT_EQ(full.coarser.get(), &coarser);
    EXPECT_EQ(full.coarserBelowPixels, 40);
    EXPECT_EQ(full.shadowCaster.get(), &coarsest);
    EXPECT_EQ(coarser.coarser.get(), &coarsest);
    EXPECT_EQ(coarser.coarserBelowPixels, 12.5f);
    EXPECT_EQ(coarser.shadowCaster, nullptr);
    EXPECT_EQ(&full.ForScreenSpan(41), &full);
    EXPECT_EQ(&full.ForScreenSpan(20), &coarser);
    EXPECT_EQ(&full.ForScreenSpan(5), &coarsest);
    // A stand-in keeps its corners shared: indexed, with normals, it is not made flat.
    EXPECT_EQ(coarsest.vertexCount(), 3);
    // Extras that name nothing the game reads are left alone.
    d["meshes"][1]["extras"] = {{"author", "someone"}};
    EXPECT_EQ(GltfModel::Parse(d.dump(), kFile)->meshes[1][0]->coarser, nullptr);
}

// A material's base-colour picture, here embedded in the file: decoded into the material's texture, with the
// sampler's filtering and wrapping.
TEST(GltfModelTest, MaterialPicturesBecomeTextures) {
    Fixture f;
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    f.doc["images"] = Json::array({{{"uri", "data:image/png;base64," + Base64(PngFile::Encode(2, 2, rgba))}}});
    f.doc["samplers"] = Json::array({{{"magFilter", 9728}, {"wrapS", 33071}, {"wrapT", 33071}}});
    f.doc["textures"] = Json::array({{{"source", 0}, {"sampler", 0}}});
    f.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    const auto model = GltfModel::Parse(f.Text(), kFile);
    const auto& tex = model->materials[0]->mainTexture;
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), 2);
    EXPECT_EQ(tex->pixels(), rgba);  // rows from the top, as the picture has them
    EXPECT_EQ(tex->filter, Texture::Filter::Point);
    EXPECT_EQ(tex->wrap, Texture::Wrap::Clamp);

    f.doc["textures"][0]["source"] = 3;
    try {
        GltfModel::Parse(f.Text(), kFile);
        ADD_FAILURE() << "a texture without its picture loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("names no existing image"), std::string::npos);
    }
}

TEST(GltfModelTest, TheBinaryFormReadsTheSame) {
    const auto model = GltfModel::Parse(Fixture().Binary(), "models/test/Fixture.glb");
    ASSERT_EQ(model->meshes.size(), 1u);
    EXPECT_EQ(model->meshes[0][0]->positions[1], Vec3(-1, 0, 0));
    EXPECT_EQ(model->nodes[1].name, "WheelFL");
}

TEST(GltfModelTest, DataReachesNodesMeshesAndMaterialsByName) {
    Assets::Put<GltfModel>(kFile, GltfModel::Parse(Fixture().Text(), kFile));
    const auto model = Assets::Load<GltfModel>(kFile);
    EXPECT_EQ(Assets::Load<Mesh>(std::string(kFile) + "#meshes/0/0"), model->meshes[0][0]);
    EXPECT_EQ(Assets::Load<Mesh>(std::string(kFile) + "#meshes/0"), model->meshes[0][0]);
    EXPECT_EQ(Assets::Load<Material>(std::string(kFile) + "#materials/0"), model->materials[0]);
    EXPECT_THROW(Assets::Load<Mesh>(std::string(kFile) + "#meshes/0/1"), DataError);
    EXPECT_THROW(Assets::Load<Material>(std::string(kFile) + "#materials/3"), DataError);

    // The whole file as one mesh: the wheel placed by its node, the material's colour baked in.
    const auto merged = Assets::Load<Mesh>(kFile);
    ASSERT_EQ(merged->vertexCount(), 3);
    EXPECT_NEAR(glm::distance(merged->positions[0], Vec3(-0.8f, 0.3f, 1.2f)), 0, 1e-5f);
    EXPECT_NEAR(merged->colors[0].r, std::pow(0.5f, 1 / 2.2f) * std::pow(0.25f, 1 / 2.2f), 1e-4f);

    // A template of the whole tree, and one of a node's subtree.
    Engine engine;
    GameObject* car = engine.Instantiate(*Assets::Load<Template>(kFile));
    ASSERT_EQ(car->name.rfind("Car", 0), 0u);
    Transform* wheel = car->transform()->Find("WheelFL");
    ASSERT_TRUE(wheel);
    EXPECT_NEAR(glm::distance(wheel->localPosition(), Vec3(-0.8f, 0.3f, 1.2f)), 0, 1e-5f);
    auto* renderer = wheel->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->mesh, model->meshes[0][0]);
    EXPECT_EQ(renderer->sharedMaterial, model->materials[0]);
    GameObject* alone = engine.Instantiate(*Assets::Load<Template>(std::string(kFile) + "#WheelFL"));
    EXPECT_EQ(alone->name.rfind("WheelFL", 0), 0u);
    EXPECT_TRUE(alone->GetComponent<MeshRenderer>());
    try {
        Assets::Load<Template>(std::string(kFile) + "#WheelRR");
        ADD_FAILURE() << "a missing node loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("no node named 'WheelRR'"), std::string::npos);
    }
    Assets::Clear();
}

struct BrokenCase {
    const char* what;
    std::function<void(Json&)> breakIt;
    const char* message;  // part of the error
};

TEST(GltfModelTest, BrokenFilesAreRefusedNamingTheFault) {
    const std::vector<BrokenCase> cases = {
        {"an accessor that does not exist",
         [](Json& d) { d["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 9; }, "accessor 9 does not exist"},
        {"a buffer view past its buffer", [](Json& d) { d["bufferViews"][2]["byteLength"] = 4000; },
         "runs past the end of buffer 0"},
        {"an accessor longer than its view", [](Json& d) { d["accessors"][1]["count"] = 30; },
         "of buffer view 1, which holds 36"},
        {"an index past the vertices",
         [](Json& d) {
             for (int a : {0, 1, 2})
                 d["accessors"][a]["count"] = 2;
         },
         "index 2 at 2 is past"},
        {"positions of the wrong type", [](Json& d) { d["accessors"][0]["type"] = "VEC2"; },
         "wrong element type (VEC2)"},
        {"a primitive without positions",
         [](Json& d) { d["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); }, "needs positions"},
        {"lines", [](Json& d) { d["meshes"][0]["primitives"][0]["mode"] = 1; }, "only triangles are drawn"},
        {"a missing material", [](Json& d) { d["meshes"][0]["primitives"][0]["material"] = 3; },
         "material 3 does not exist"},
        {"a missing mesh", [](Json& d) { d["nodes"][1]["mesh"] = 4; }, "mesh 4 does not exist"},
        {"a node with two parents",
         [](Json& d) {
             d["nodes"].push_back({{"name", "Other"}, {"children", {1}}});
         },
         "more than one parent"},
        {"a loop of nodes", [](Json& d) { d["nodes"][1]["children"] = {0}; }, "loops back on itself"},
        {"a zero rotation",
         [](Json& d) {
             d["nodes"][1]["rotation"] = {0, 0, 0, 0};
         },
         "cannot be zero"},
        {"a required extension",
         [](Json& d) {
             d["extensionsUsed"] = {"KHR_draco_mesh_compression"};
             d["extensionsRequired"] = {"KHR_draco_mesh_compression"};
         },
         "KHR_draco_mesh_compression"},
        {"a buffer file that is not there", [](Json& d) { d["buffers"][0]["uri"] = "NoSuch.bin"; },
         "not a readable glTF file"},
        // Sizes near the top of 64 bits, which wrap around when added.
        {"an accessor offset that wraps", [](Json& d) { d["accessors"][0]["byteOffset"] = 18446744073709551600ull; },
         "of buffer view 0"},
        {"a view offset that wraps", [](Json& d) { d["bufferViews"][0]["byteOffset"] = 18446744073709551600ull; },
         "runs past the end of buffer 0"},
        {"a count past any model", [](Json& d) { d["accessors"][1]["count"] = 4611686018427387904ull; },
         "more than a model may have"},
        {"a scene naming a child as root", [](Json& d) { d["scenes"][0]["nodes"] = {1}; }, "not a root"},
        {"a coarser mesh that does not exist",
         [](Json& d) {
             d["meshes"][0]["extras"] = {{"coarser", {{"mesh", 5}, {"belowPixels", 10}}}};
         },
         "mesh 5 does not exist"},
        {"a coarser mesh without its span",
         [](Json& d) {
             d = WithStandIns(d);
             d["meshes"][0]["extras"] = {{"coarser", {{"mesh", 1}}}};
         },
         "extras.coarser"},
        {"a span below nothing",
         [](Json& d) {
             d = WithStandIns(d);
             d["meshes"][0]["extras"] = {{"coarser", {{"mesh", 1}, {"belowPixels", -3}}}};
         },
         "must be above 0"},
        {"a mesh standing in for itself",
         [](Json& d) {
             d["meshes"][0]["extras"] = {{"shadowCaster", 0}};
         },
         "is the mesh itself"},
        {"a shadow caster named by name",
         [](Json& d) {
             d["meshes"][0]["extras"] = {{"shadowCaster", "Wheel"}};
         },
         "expected the index of a mesh"},
        {"a stand-in with other primitives",
         [](Json& d) {
             d = WithStandIns(d);
             d["meshes"][1]["primitives"].push_back(d["meshes"][1]["primitives"][0]);
             d["meshes"][0]["extras"] = {{"shadowCaster", 1}};
         },
         "has 2 primitives for 1"},
        {"coarser meshes in a loop",
         [](Json& d) {
             d = WithStandIns(d);
             d["meshes"][1]["extras"] = {{"coarser", {{"mesh", 2}, {"belowPixels", 10}}}};
             d["meshes"][2]["extras"] = {{"coarser", {{"mesh", 1}, {"belowPixels", 20}}}};
         },
         "loop back"},
        {"a shadow caster and a coarser mesh in a loop",
         [](Json& d) {
             d = WithStandIns(d);
             d["meshes"][1]["extras"] = {{"coarser", {{"mesh", 2}, {"belowPixels", 10}}}};
             d["meshes"][2]["extras"] = {{"shadowCaster", 1}};
         },
         "loop back"},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        c.breakIt(f.doc);
        try {
            GltfModel::Parse(f.Text(), kFile);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(kFile, 0), 0u) << what;  // the file comes first
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
    // Not glTF at all, in either form.
    EXPECT_THROW(GltfModel::Parse("{\"asset\": ", kFile), DataError);
    const std::string glb = Fixture().Binary();
    EXPECT_THROW(GltfModel::Parse(glb.substr(0, glb.size() / 2), "models/test/Fixture.glb"), DataError);
    EXPECT_THROW(Assets::Load<GltfModel>("models/test/NoSuchModel.gltf"), DataError);
}

// A shipped car damaged a few hundred ways (bytes flipped, numbers blown up, the file cut short), in both forms:
// each damaged file is read or refused with a DataError, never anything worse (the sanitizer build watches the
// reads).
TEST(GltfModelTest, DamagedFilesAreReadOrRefusedNeverWorse) {
    const std::string name = "models/cars/Pip.gltf";
    const auto text = Files::Read(Paths::Asset(name));
    const auto bin = Files::Read(Paths::Asset("models/cars/Pip.bin"));
    ASSERT_TRUE(text && bin);
    Fixture glbMaker;
    glbMaker.doc = Json::parse(*text);
    glbMaker.bin = *bin;
    const std::string glb = glbMaker.Binary();
    std::mt19937 rng(7);
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        const bool binary = i % 2 == 1;
        std::string bytes = binary ? glb : *text;
        switch (rng() % 4) {
        case 0:  // a few bytes flipped
            for (int k = 0; k < 1 + int(rng() % 6); ++k)
                bytes[rng() % bytes.size()] ^= char(1 << (rng() % 8));
            break;
        case 1:  // cut short
            bytes.resize(rng() % bytes.size());
            break;
        case 2: {  // a number blown up
            size_t at = rng() % bytes.size();
            while (at < bytes.size() && !std::isdigit(uint8_t(bytes[at])))
                ++at;
            if (at < bytes.size()) bytes.insert(at, "99999999999999999999");
            break;
        }
        default:  // a run of bytes overwritten
            for (size_t k = rng() % bytes.size(), n = 0; k < bytes.size() && n < 16; ++k, ++n)
                bytes[k] = char(rng());
        }
        try {
            GltfModel::Parse(bytes, binary ? "models/cars/Pip.glb" : name);
        } catch (const DataError&) { ++refused; } catch (const std::exception& e) {
            ADD_FAILURE() << "damage " << i << " escaped as " << e.what();
        }
    }
    EXPECT_GT(refused, 100);
}

// Every model the game ships loads; the cars stand on the ground with a body, a cabin and four wheels centred
// on their hubs (so they spin in place) and touching the ground.

// Whether a stand-in has its part's place and size: each face of its box within 3.5 cm of the part's (under a
// shadow-map texel, and under a pixel where a coarser wheel is drawn), and no wider across (x) than the part.
void ExpectSameBox(const Mesh& standIn, const Mesh& part) {
    const Bounds &a = standIn.bounds(), &b = part.bounds();
    EXPECT_LE(a.extents.x, b.extents.x + 1e-4f);
    EXPECT_LT(glm::compMax(glm::abs(a.min() - b.min())), 0.035f);
    EXPECT_LT(glm::compMax(glm::abs(a.max() - b.max())), 0.035f);
}

// A car's stand-ins keep its parts' shapes, facing outward: the body's and cabin's shadow casters are their
// outlines without the trim standing a centimetre or two proud, from fewer triangles and corners, the wheel's is
// its tyre, within a few per cent of the round one (straddling it);
// the wheel's coarser ones have ever fewer triangles and take over at ever smaller spans.
void ExpectStandInsLikeTheirMeshes(const GltfModel& model) {
    for (const char* part : {"Body", "Cabin", "WheelFL"}) {
        SCOPED_TRACE(part);
        const bool wheel = part[0] == 'W';
        const Mesh& mesh = *model.meshes[size_t(model.nodes[size_t(model.FindNode(part))].mesh)][0];
        ASSERT_NE(mesh.shadowCaster, nullptr);
        const Mesh& caster = *mesh.shadowCaster;
        EXPECT_LT(caster.vertexCount(), mesh.vertexCount() / 2);
        EXPECT_LE(caster.triangleCount(), mesh.triangleCount());
        EXPECT_GT(Volume(caster), 0);
        ExpectSameBox(caster, mesh);
        if (!wheel) continue;
        int steps = 0;
        for (const Mesh* m = &mesh; m->coarser; m = m->coarser.get(), ++steps) {
            EXPECT_LT(m->coarser->triangleCount(), m->triangleCount());
            if (m->coarser->coarser) { EXPECT_LT(m->coarser->coarserBelowPixels, m->coarserBelowPixels); }
            EXPECT_GT(Volume(*m->coarser), 0);
            ExpectSameBox(*m->coarser, mesh);
        }
        EXPECT_GE(steps, 2);
    }
}

TEST(GltfModelTest, ShippedModelsLoadAndCarsStandOnFourWheels) {
    int cars = 0, models = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(Paths::Asset("models"))) {
        const std::string ext = e.path().extension().string();
        if (ext != ".gltf" && ext != ".glb") continue;
        const std::string name = std::filesystem::relative(e.path(), Paths::AssetsPath()).generic_string();
        SCOPED_TRACE(name);
        std::shared_ptr<GltfModel> model;
        ASSERT_NO_THROW(model = Assets::Load<GltfModel>(name));
        ++models;
        if (name.rfind("models/cars/", 0) != 0) continue;
        ++cars;
        ASSERT_EQ(model->roots.size(), 1u);
        const int body = model->FindNode("Body"), cabin = model->FindNode("Cabin");
        ASSERT_GE(body, 0);
        ASSERT_GE(cabin, 0);
        EXPECT_EQ(model->nodes[size_t(cabin)].parent, body);
        const Bounds bodyBox = model->meshes[size_t(model->nodes[size_t(body)].mesh)][0]->bounds();
        EXPECT_GT(bodyBox.min().y, 0.1f);  // clear of the road
        for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            SCOPED_TRACE(w);
            const int n = model->FindNode(w);
            ASSERT_GE(n, 0);
            const GltfNode& node = model->nodes[size_t(n)];
            EXPECT_EQ(node.parent, model->roots[0]);
            const Bounds wheel = model->meshes[size_t(node.mesh)][0]->bounds();
            EXPECT_LT(glm::length(wheel.center), 0.01f);               // centred on the hub
            EXPECT_NEAR(node.position.y - wheel.extents.y, 0, 0.01f);  // touching the ground
            const bool left = w[6] == 'L', front = w[5] == 'F';
            EXPECT_EQ(node.position.x < 0, left);
            EXPECT_EQ(node.position.z > 0, front);
        }
        ExpectStandInsLikeTheirMeshes(*model);
    }
    EXPECT_GE(cars, 8);
    EXPECT_GE(models, cars);
    Assets::Clear();
}

}  // namespace
}  // namespace sky::test
