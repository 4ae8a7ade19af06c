// The render state a scene sets and the game changes, headless: shared materials, the scene's render
// section, renderer visibility, and the lists the render module builds for a backend.
#include <gtest/gtest.h>

#include "platform/core/Asset.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Transform.h"
#include "platform/input/InputState.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace sky::test {
namespace {

// Camera at (0, 2, -10) looking along +z; a sun; objects are added per test.
const char* kScene = R"({
  "name": "Test",
  "render": {"fog": true, "fogColor": [0.5, 0.6, 0.7], "fogStartDistance": 10, "fogEndDistance": 90,
             "skybox": "materials/showcase/Sky.json", "sun": "Sun", "shadowDistance": 50},
  "objects": [
    {"name": "Cam", "tag": "MainCamera", "position": [0, 2, -10],
     "components": [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 200}]},
    {"name": "Sun", "rotation": [50, 0, 0], "components": [{"type": "Light"}]},
    {"name": "A", "position": [0, 0, 5],
     "components": [{"type": "MeshRenderer", "mesh": "primitives/box", "material": "materials/showcase/CrateRed.json"}]},
    {"name": "B", "position": [3, 0, 5],
     "components": [{"type": "MeshRenderer", "mesh": "primitives/box", "material": "materials/showcase/CrateRed.json"}]},
    {"name": "Behind", "position": [0, 0, -30],
     "components": [{"type": "MeshRenderer", "mesh": "primitives/box", "material": "materials/showcase/CrateBlue.json"}]}
  ]})";

class RenderSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetScreenSize(540, 960);
        RenderModule::Of(engine);
        engine.LoadSceneFromJson(Json::parse(kScene), "scenes/Test.json");
    }
    void TearDown() override { RenderSettings::Reset(); }
    MeshRenderer* R(const char* path) { return GameObject::Find(path)->GetComponent<MeshRenderer>(); }
    GameObject* Add(const char* name, const Vec3& at, const char* material, int layer = 0) {
        GameObject* o = engine.CreateObject(name);
        o->layer = layer;
        o->transform()->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = Assets::Load<Mesh>("primitives/box");
        r->sharedMaterial = Assets::Load<Material>(material);
        return o;
    }
    Engine engine;
};

TEST_F(RenderSceneTest, SceneSectionSetsFogSkyAndSunAndAReloadResetsThem) {
    const RenderSettings& rs = RenderSettings::Current();
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, (Color{0.5f, 0.6f, 0.7f, 1}));
    EXPECT_EQ(rs.fogStartDistance, 10);
    EXPECT_EQ(rs.fogEndDistance, 90);
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->shader, ShaderKind::Sky);
    EXPECT_EQ(rs.ActiveSun(engine), GameObject::Find("Sun")->GetComponent<Light>());
    engine.LoadSceneFromJson(Json::parse(R"({"name": "Bare", "objects": []})"), "scenes/Bare.json");
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_FALSE(RenderSettings::Current().skybox);
}

TEST_F(RenderSceneTest, BadRenderSectionsNameFileAndKey) {
    struct Case {
        const char* section;
        const char* field;
    };
    const Case cases[] = {
        {R"({"fogg": true})", "fogg"},
        {R"({"fogColor": "blue"})", "fogColor"},
        {R"({"fogStartDistance": 50, "fogEndDistance": 10})", "fogEndDistance"},
        {R"({"sun": "Nowhere"})", "sun"},
        {R"({"skybox": "materials/Missing.json"})", "skybox"},
        {R"({"shadowResolution": 100})", "shadowResolution"},
    };
    for (const Case& c : cases) {
        const Json doc = Json::parse(std::string(R"({"name": "Bad", "render": )") + c.section + R"(, "objects": []})");
        try {
            engine.LoadSceneFromJson(doc, "scenes/Bad.json");
            ADD_FAILURE() << c.section;
        } catch (const DataError& e) {
            EXPECT_EQ(e.file, "scenes/Bad.json");
            EXPECT_EQ(e.field, c.field) << c.section;
        }
    }
}

TEST_F(RenderSceneTest, SharedMaterialsRecolourEveryRendererButInstancesStayApart) {
    ASSERT_EQ(R("A")->sharedMaterial, R("B")->sharedMaterial);
    const Color before = R("B")->sharedMaterial->GetColor("_Color");
    R("A")->sharedMaterial->SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(R("B")->sharedMaterial->color, (Color{0, 1, 0, 1}));
    R("A")->sharedMaterial->SetColor("_Color", before);

    R("A")->material()->SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(R("B")->sharedMaterial->color, before);
    EXPECT_NE(R("A")->sharedMaterial, R("B")->sharedMaterial);
    EXPECT_EQ(R("A")->material(), R("A")->sharedMaterial);  // one copy, kept
    // Given a shared material again, the renderer copies that one before changing it.
    R("A")->sharedMaterial = R("B")->sharedMaterial;
    R("A")->material()->SetColor("_Color", {1, 1, 0, 1});
    EXPECT_EQ(R("B")->sharedMaterial->color, before);

    auto road = Assets::Load<Material>("materials/showcase/Road.json");
    auto grass = Assets::Load<Texture>("textures/showcase/Ground.png");
    road->SetTexture("_MainTex", grass);
    EXPECT_EQ(road->mainTexture, grass);
    EXPECT_EQ(road->GetColor("_NoSuchColour"), Color{});
    EXPECT_FALSE(road->HasColor("_NoSuchColour"));
    road->mainTexture = Assets::Load<Texture>("textures/showcase/Road.png");
}

TEST_F(RenderSceneTest, VisibilityFollowsCamerasLayersAndEnabledFlags) {
    EXPECT_TRUE(R("A")->isVisible());
    EXPECT_FALSE(R("Behind")->isVisible());
    R("A")->SetEnabled(false);
    EXPECT_FALSE(R("A")->isVisible());
    R("A")->SetEnabled(true);

    // A second camera that looks back sees it; without that camera it is hidden again.
    GameObject* back = engine.CreateObject("Back");
    back->transform()->SetEulerAngles({0, 180, 0});
    back->AddComponent<Camera>();
    EXPECT_TRUE(R("Behind")->isVisible());
    back->GetComponent<Camera>()->cullingMask = ~(1 << 0);  // draws every layer but Default
    EXPECT_FALSE(R("Behind")->isVisible());
    engine.Destroy(back);
    engine.RunFrames(1);
    EXPECT_FALSE(R("Behind")->isVisible());
}

TEST_F(RenderSceneTest, FrameListsCullSortAndSplitShadowWork) {
    Add("Glass", {0, 0, 20}, "materials/showcase/Sparks.json");  // additive: drawn with the transparent ones
    Add("Glass Near", {0, 0, 2}, "materials/showcase/Sparks.json");
    GameObject* ghost = Add("Ghost", {-3, 0, 5}, "materials/showcase/CrateBlue.json");
    ghost->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    R("B")->shadowCastingMode = ShadowCastingMode::Off;
    engine.RunFrames(1);

    const FrameData& f = RenderModule::Of(engine).frame();
    ASSERT_EQ(f.cameraCount, 1u);
    const CameraView& cam = f.cameras[0];
    auto name = [&](uint32_t i) {
        for (MeshRenderer* r : RenderWorld::Of(engine).renderers)
            if (r->transform()->localToWorldMatrix() == f.items[i].model) return r->gameObject()->name;
        return std::string("?");
    };
    std::vector<std::string> opaque, transparent, casters;
    for (uint32_t i : cam.opaque)
        opaque.push_back(name(i));
    for (uint32_t i : cam.transparent)
        transparent.push_back(name(i));
    for (uint32_t i : f.shadow.casters)
        casters.push_back(name(i));
    // Culled: Behind. Not drawn: Ghost. Same material side by side; transparent far to near.
    ASSERT_EQ(opaque.size(), 2u);
    EXPECT_EQ(f.items[cam.opaque[0]].material, f.items[cam.opaque[1]].material);
    EXPECT_EQ(transparent, (std::vector<std::string>{"Glass", "Glass Near"}));
    EXPECT_TRUE(f.shadow.enabled);
    EXPECT_NE(std::find(casters.begin(), casters.end(), "Ghost"), casters.end());
    EXPECT_NE(std::find(casters.begin(), casters.end(), "A"), casters.end());
    EXPECT_EQ(std::find(casters.begin(), casters.end(), "B"), casters.end());
    EXPECT_TRUE(f.fog);
    EXPECT_EQ(f.fogEnd, 90);
    EXPECT_TRUE(f.sun.present);
}

// What the frame keeps of a renderer's placement from the last frame goes once anything moves it: its parent,
// its own transform, or a new mesh. A round mesh turns toward the eye from where it is now, and the box culled
// holds the stand-in drawn now, also where only the camera moved (a textured sphere is drawn whole).
TEST_F(RenderSceneTest, ItemsFollowRenderersThatMoveOrChangeTheirMesh) {
    GameObject* holder = engine.CreateObject("Holder");
    auto sphere = [&](const char* name, const char* material) {
        GameObject* o = Add(name, {0, 0, 0}, material);
        o->transform()->SetParent(holder->transform(), false);
        o->transform()->SetLocalScale(Vec3(3));
        o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("primitives/sphere");
        return o;
    };
    GameObject* ball = sphere("Ball", "materials/showcase/Chrome.json");
    GameObject* rock = sphere("Rock", "materials/showcase/CrateRed.json");
    rock->transform()->SetLocalPosition({0, 8, 0});
    GameObject* crate = Add("Crate", {4, 0, 30}, "materials/showcase/CrateRed.json");
    auto item = [this](GameObject* o) {
        const FrameData& f = RenderModule::Of(engine).frame();
        const Vec3 at = o->transform()->position();
        const auto it = std::find_if(f.items.begin(), f.items.end(), [&](const DrawItem& d) {
            return !d.shadowsOnly && glm::length(Vec3(d.model[3]) - at) < 1e-4f;
        });
        return it == f.items.end() ? nullptr : &*it;
    };
    auto check = [&](GameObject* o, const char* when) {
        SCOPED_TRACE(std::string(o->name) + " " + when);
        const DrawItem* d = item(o);
        ASSERT_NE(d, nullptr);
        // The box culled holds what is drawn.
        const Bounds box{d->bounds.center, d->bounds.extents + 1e-3f};
        for (const Vec3& p : d->mesh->positions)
            EXPECT_TRUE(box.Contains(Vec3(d->model * Vec4(p, 1))));
        if (o == ball) {
            // The half turned toward the eye: its pole (+y) points at the camera.
            const Vec3 pole = glm::normalize(Vec3(d->model * Vec4(0, 1, 0, 0)));
            const Vec3 toEye = glm::normalize(RenderModule::Of(engine).frame().cameras[0].position - Vec3(d->model[3]));
            EXPECT_GT(glm::dot(pole, toEye), 0.999f);
        }
    };
    holder->transform()->SetPosition({-6, 1, 15});
    engine.RunFrames(1);
    for (GameObject* o : {ball, rock, crate})
        check(o, "at first");
    holder->transform()->SetPosition({8, 6, 40});
    crate->transform()->SetPosition({-4, 1, 25});
    engine.RunFrames(1);
    for (GameObject* o : {ball, rock, crate})
        check(o, "moved");
    crate->GetComponent<MeshRenderer>()->mesh = Primitives::Box({1, 6, 1});
    engine.RunFrames(1);
    check(crate, "with a new mesh");
    EXPECT_NEAR(item(crate)->bounds.extents.y, 3, 1e-4f);
    // The camera backs off: the spheres, where they were, take coarser stand-ins that reach further out.
    const Mesh* near = item(rock)->mesh;
    GameObject::Find("Cam")->transform()->SetPosition({0, 2, -150});
    engine.RunFrames(1);
    EXPECT_NE(item(rock)->mesh, near);
    for (GameObject* o : {ball, rock})
        check(o, "seen from afar");
}

// Out of the main camera's view, a renderer that casts no shadow and that no other camera draws is left out of
// the frame's items; one that casts a shadow into the view, or that a camera looking its way draws, stays; and a
// large sphere whose centre is out of view but whose side reaches in stays.
TEST_F(RenderSceneTest, WhatNoCameraSeesAndCastsNoShadowIsLeftOut) {
    const struct {
        const char* name;
        Vec3 at;
        float scale;
        int layer;
        ShadowCastingMode mode;
        bool kept;
    } cases[] = {
        {"Behind Plain", {4, 2, -40}, 1, 0, ShadowCastingMode::Off, false},
        {"Far Left", {-200, 2, 20}, 1, 0, ShadowCastingMode::Off, false},
        {"Behind Casting", {0, 6, -40}, 1, 0, ShadowCastingMode::On, true},
        {"Behind Seen Back", {-4, 2, -40}, 1, 3, ShadowCastingMode::Off, true},
        {"Reaching In", {-16, 2, 20}, 14, 0, ShadowCastingMode::Off, true},
        {"Ahead", {0, 2, 20}, 1, 0, ShadowCastingMode::Off, true},
    };
    for (const auto& c : cases) {
        GameObject* o = Add(c.name, c.at, "materials/showcase/Chrome.json", c.layer);
        o->transform()->SetLocalScale(Vec3(c.scale));
        o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("primitives/sphere");
        o->GetComponent<MeshRenderer>()->shadowCastingMode = c.mode;
    }
    GameObject* back = engine.CreateObject("Back");
    back->transform()->SetPosition({0, 2, 0});
    back->transform()->SetEulerAngles({0, 180, 0});
    back->AddComponent<Camera>()->cullingMask = 1 << 3;
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    for (const auto& c : cases) {
        const Vec3 at = GameObject::Find(c.name)->transform()->position();
        const bool kept =
            std::any_of(f.items.begin(), f.items.end(), [&](const DrawItem& d) { return Vec3(d.model[3]) == at; });
        EXPECT_EQ(kept, c.kept) << c.name;
    }
}

TEST_F(RenderSceneTest, SpheresSmallOnScreenDrawTheirCoarserStandIns) {
    // The camera looks along +z from (0, 2, -10) over 960 pixels of height: (distance, scale, triangles drawn).
    const struct {
        float z, scale;
        int triangles;
    } cases[] = {
        {5, 4, 500},     // near: the full sphere
        {150, 50, 500},  // far and large (about 350 px): likewise
        {150, 30, 320},  // far and smaller (about 200 px): one step coarser,
        {150, 18, 180},  // about 115 px,
        {150, 6, 80},    // about 37 px,
        {150, 1, 20},    // then 6 px: the bare icosahedron
        {-9.5f, 1, 500}  // around the eye: large whatever its size
    };
    std::vector<GameObject*> spheres;
    for (const auto& c : cases) {
        GameObject* o = Add("Sphere", {0, 2, c.z}, "materials/showcase/CrateRed.json");
        o->transform()->SetLocalScale(Vec3(c.scale));
        o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("primitives/sphere");
        spheres.push_back(o);
    }
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    for (size_t k = 0; k < spheres.size(); ++k) {
        const Mat4 model = spheres[k]->transform()->localToWorldMatrix();
        const auto it =
            std::find_if(f.items.begin(), f.items.end(), [&](const DrawItem& d) { return d.model == model; });
        ASSERT_NE(it, f.items.end()) << k;
        EXPECT_EQ(it->mesh->triangleCount(), cases[k].triangles) << "case " << k;
        // Culled by the box of what is drawn: a stand-in's corners reach beyond the full sphere's.
        EXPECT_EQ(it->bounds.extents, it->mesh->bounds().Transformed(model).extents) << "case " << k;
    }
}

// A mesh with a shadow caster is drawn as itself and casts through the caster, and so does each of its coarser
// stand-ins that has none of its own; one that only casts shadows draws nothing else; one that casts no shadow
// leaves its caster out.
TEST_F(RenderSceneTest, ShadowCastersStandInForTheirMeshInTheShadowMapAlone) {
    auto full = Primitives::Box();
    full->shadowCaster = Primitives::Box({0.9f, 0.9f, 0.9f});
    full->coarser = Primitives::Box({1.1f, 1.1f, 1.1f});
    full->coarserBelowPixels = 40;
    const struct {
        const char* name;
        float z;
        ShadowCastingMode mode;
        const Mesh *drawn, *cast;
    } cases[] = {
        {"Near", 5, ShadowCastingMode::On, full.get(), full->shadowCaster.get()},
        {"Far", 40, ShadowCastingMode::On, full->coarser.get(), full->shadowCaster.get()},
        {"Only", 6.5f, ShadowCastingMode::ShadowsOnly, nullptr, full->shadowCaster.get()},
        {"Unlit", 8, ShadowCastingMode::Off, full.get(), nullptr},
    };
    for (const auto& c : cases) {
        GameObject* o = Add(c.name, {-2, 0, c.z}, "materials/showcase/CrateRed.json");
        o->GetComponent<MeshRenderer>()->mesh = full;
        o->GetComponent<MeshRenderer>()->shadowCastingMode = c.mode;
    }
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 model = GameObject::Find(c.name)->transform()->localToWorldMatrix();
        std::vector<const Mesh*> drawn, cast;
        for (uint32_t i : f.cameras[0].opaque)
            if (f.items[i].model == model) drawn.push_back(f.items[i].mesh);
        for (uint32_t i : f.shadow.casters)
            if (f.items[i].model == model) cast.push_back(f.items[i].mesh);
        EXPECT_EQ(drawn, c.drawn ? std::vector<const Mesh*>{c.drawn} : std::vector<const Mesh*>{});
        EXPECT_EQ(cast, c.cast ? std::vector<const Mesh*>{c.cast} : std::vector<const Mesh*>{});
        for (const DrawItem& d : f.items) {
            if (d.model == model && d.mesh == c.cast) {
                EXPECT_EQ(d.bounds.extents, d.mesh->bounds().Transformed(model).extents);  // culled by its own box
            }
        }
    }
}

// The faces of `mesh` placed by `model` that face the eye: the ones the rasterizer keeps.
int FacesSeenFrom(const Mesh& mesh, const Mat4& model, const Vec3& eye) {
    int seen = 0;
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
        Vec3 p[3];
        for (int c = 0; c < 3; ++c)
            p[c] = Vec3(model * Vec4(mesh.positions[mesh.indices[k + size_t(c)]], 1));
        seen += glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), eye - p[0]) > 0;
    }
    return seen;
}

// A sphere, cylinder or tube, stretched and turned, is drawn as its half facing the camera: turned in its own
// frame (the placement times a turn), the half shows every face that the whole mesh, turned alike, shows the
// camera, and the box culled holds it. Where it casts a shadow the whole one goes to the shadow map; a textured
// one, whose picture would turn with it, is drawn whole. The camera sees the low disc from above, the post from
// level with its side and the high drum from below.
TEST_F(RenderSceneTest, RoundMeshesDrawTheHalfThatFacesTheCamera) {
    const char* chrome = "materials/showcase/Chrome.json";
    const struct {
        const char *name, *mesh;
        Vec3 at, scale, angles;
        const char* material;
        ShadowCastingMode mode;
        bool half;
    } cases[] = {
        {"Ahead", "sphere", {0, 2, 20}, {3, 1, 2}, {0, 30, 0}, chrome, ShadowCastingMode::Off, true},
        {"Above", "sphere", {4, 12, 6}, {2, 5, 2}, {20, 0, 70}, chrome, ShadowCastingMode::Off, true},
        {"Far", "sphere", {-20, 0, 150}, {6, 6, 6}, {0, 0, 0}, chrome, ShadowCastingMode::On, true},
        {"Textured",
         "sphere",
         {3, 0, 20},
         {2, 2, 2},
         {0, 0, 0},
         "materials/showcase/CrateRed.json",
         ShadowCastingMode::Off,
         false},
        {"Low Disc", "cylinder", {-6, -4, 30}, {8, 1, 8}, {0, 40, 0}, chrome, ShadowCastingMode::Off, true},
        {"Post", "cylinder", {5, 2, 12}, {1, 6, 1}, {0, 0, 0}, chrome, ShadowCastingMode::On, true},
        {"High Drum", "cylinder", {-3, 8, 25}, {3, 1, 2}, {10, 70, 0}, chrome, ShadowCastingMode::Off, true},
        {"Trunk", "tube", {2, -3, 40}, {1, 5, 1}, {0, 15, 0}, chrome, ShadowCastingMode::Off, true},
    };
    for (const auto& c : cases) {
        GameObject* o = Add(c.name, c.at, c.material);
        o->transform()->SetLocalScale(c.scale);
        o->transform()->SetEulerAngles(c.angles);
        o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>(std::string("primitives/") + c.mesh);
        o->GetComponent<MeshRenderer>()->shadowCastingMode = c.mode;
    }
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    const Vec3 eye = f.cameras[0].position;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 placed = GameObject::Find(c.name)->transform()->localToWorldMatrix();
        std::vector<const DrawItem*> drawn, cast;
        for (const DrawItem& d : f.items) {
            // The turn leaves the origin where it was.
            if (Vec3(d.model[3]) != Vec3(placed[3])) continue;
            (d.shadowsOnly ? cast : drawn).push_back(&d);
        }
        ASSERT_EQ(drawn.size(), 1u);
        const DrawItem& d = *drawn[0];
        EXPECT_NE(std::find(f.cameras[0].opaque.begin(), f.cameras[0].opaque.end(), uint32_t(&d - f.items.data())),
                  f.cameras[0].opaque.end());
        EXPECT_EQ(cast.size(), c.mode == ShadowCastingMode::On ? 1u : 0u);
        if (!c.half) {
            EXPECT_NE(d.mesh->frontHalf, nullptr);  // a whole sphere, which has a half
            continue;
        }
        // Which mesh it is the half of: the stand-in whose half it is.
        const Mesh* whole = Assets::Load<Mesh>(std::string("primitives/") + c.mesh).get();
        auto halfOf = [&d](const Mesh* m) {
            return m->frontHalf.get() == d.mesh || m->uprightHalves[0].get() == d.mesh ||
                   m->uprightHalves[1].get() == d.mesh || m->uprightHalves[2].get() == d.mesh;
        };
        while (whole && !halfOf(whole))
            whole = whole->coarser.get();
        ASSERT_NE(whole, nullptr);
        // Half of the faces, and the two edge-on to the eye that a coarse tube keeps.
        EXPECT_LE(d.mesh->triangleCount(), whole->triangleCount() / 2 + 4);
        // A placement and a turn: the turn alone is a rotation.
        const glm::mat3 turn = glm::mat3(glm::inverse(placed) * d.model);
        EXPECT_NEAR(glm::determinant(turn), 1, 1e-4f);
        EXPECT_NEAR(glm::length(turn * Vec3(1, 2, 3)), glm::length(Vec3(1, 2, 3)), 1e-4f);
        const int seen = FacesSeenFrom(*whole, d.model, eye);
        EXPECT_GT(seen, whole->triangleCount() / 5);
        EXPECT_EQ(FacesSeenFrom(*d.mesh, d.model, eye), seen);
        const Bounds box{d.bounds.center, d.bounds.extents + 1e-4f};
        for (const Vec3& p : d.mesh->positions)
            EXPECT_TRUE(box.Contains(Vec3(d.model * Vec4(p, 1))));
        if (!cast.empty()) {
            EXPECT_EQ(cast[0]->mesh, whole);
            EXPECT_EQ(cast[0]->model, placed);
        }
    }
}

// The widest the points project apart on screen (540 x 960), pixels: their extent across the widest of many
// directions.
float ProjectedWidth(const std::vector<Vec3>& points, const Mat4& viewProjection) {
    std::vector<Vec2> onScreen;
    for (const Vec3& p : points) {
        const Vec4 c = viewProjection * Vec4(p, 1);
        onScreen.push_back((Vec2(c) / c.w * 0.5f + 0.5f) * Vec2(540, 960));
    }
    float widest = 0;
    for (int k = 0; k < 180; ++k) {
        const float a = float(k) / 180 * glm::pi<float>();
        const Vec2 along(std::cos(a), std::sin(a));
        float lo = 1e30f, hi = -1e30f;
        for (const Vec2& p : onScreen) {
            lo = std::min(lo, glm::dot(p, along));
            hi = std::max(hi, glm::dot(p, along));
        }
        widest = std::max(widest, hi - lo);
    }
    return widest;
}

// A round mesh takes the coarsest stand-in that keeps it within a pixel of its round shape where it is drawn:
// never coarser than the widest its surface (a sphere's) or its rims (an upright mesh's: its height is exact)
// project on screen needs, whether stretched, turned, close or off toward the edge of the view, at distances a
// few percent apart (so that some fall just past where a stand-in takes over); and a tall tube goes by its
// girth, not by its height as its box would.
TEST_F(RenderSceneTest, RoundMeshesTakeTheStandInTheirRoundnessNeeds) {
    const struct {
        const char* mesh;
        Vec3 toward, scale, angles;  // the way from the eye, at 6 m and on
    } cases[] = {
        {"sphere", {0, 0, 1}, {8, 3, 5}, {0, 40, 20}},       // a stretched, turned rock ahead
        {"sphere", {0, 0.5f, 1}, {4, 4, 4}, {0, 0, 0}},      // toward the top of the view
        {"sphere", {0.3f, -0.2f, 1}, {2, 3, 2}, {0, 0, 0}},  // toward a corner
        {"cylinder", {-0.2f, -0.2f, 1}, {10, 1, 6}, {0, 30, 0}},
        {"tube", {0.05f, -0.1f, 1}, {1, 8, 1}, {0, 15, 0}},  // a tall trunk
    };
    const Vec3 eye(0, 2, -10);
    constexpr int kSteps = 48;
    std::vector<std::pair<size_t, GameObject*>> placed;
    for (size_t c = 0; c < std::size(cases); ++c) {
        for (int k = 0; k < kSteps; ++k) {
            const Vec3 at = eye + glm::normalize(cases[c].toward) * (6 * std::pow(1.06f, float(k)));
            GameObject* o = Add("Round", at, "materials/showcase/Chrome.json");
            o->transform()->SetLocalScale(cases[c].scale);
            o->transform()->SetEulerAngles(cases[c].angles);
            o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>(std::string("primitives/") + cases[c].mesh);
            o->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
            placed.emplace_back(c, o);
        }
    }
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    const Mat4& viewProjection = f.cameras[0].viewProjection;
    int coarserThanItsBox = 0;
    for (const auto& [c, o] : placed) {
        const Mat4 model = o->transform()->localToWorldMatrix();
        SCOPED_TRACE(std::string(cases[c].mesh) + " at " + std::to_string(glm::length(Vec3(model[3]) - eye)) + " m");
        const auto it = std::find_if(f.items.begin(), f.items.end(),
                                     [&](const DrawItem& d) { return Vec3(d.model[3]) == Vec3(model[3]); });
        ASSERT_NE(it, f.items.end());
        // How far down the stand-ins a mesh is, and the drawn half's whole mesh.
        const Mesh* whole = Assets::Load<Mesh>(std::string("primitives/") + cases[c].mesh).get();
        auto depth = [whole](const Mesh* level) {
            int k = 0;
            for (const Mesh* m = whole; m && m != level; m = m->coarser.get())
                ++k;
            return k;
        };
        int drawn = 0;
        for (const Mesh* m = whole; m; m = m->coarser.get(), ++drawn)
            if (m->frontHalf.get() == it->mesh || m->uprightHalves[0].get() == it->mesh ||
                m->uprightHalves[1].get() == it->mesh || m->uprightHalves[2].get() == it->mesh)
                break;
        ASSERT_NE(drawn, depth(nullptr)) << "not a half of the mesh's stand-ins";
        // The sphere's surface, or each of the upright mesh's rims on its own.
        const bool sphere = std::string(cases[c].mesh) == "sphere";
        float widest = 0;
        for (int j = 0; j <= (sphere ? 0 : 1); ++j) {
            std::vector<Vec3> round;
            for (int i = 0; i < 64; ++i) {
                const float a = float(i) / 64 * 2 * glm::pi<float>();
                for (int k = 0; k <= (sphere ? 16 : 0); ++k) {
                    const float b = (float(k) / 16 - 0.5f) * glm::pi<float>();
                    const Vec3 local =
                        sphere ? 0.5f * Vec3(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a))
                               : Vec3(0.5f * std::cos(a), float(j) - 0.5f, 0.5f * std::sin(a));
                    round.push_back(Vec3(model * Vec4(local, 1)));
                }
            }
            widest = std::max(widest, ProjectedWidth(round, viewProjection));
        }
        EXPECT_LE(drawn, depth(&whole->ForScreenSpan(widest))) << widest << " px";
        std::vector<Vec3> corners;
        for (int k = 0; k < 8; ++k)
            corners.push_back(
                Vec3(model * Vec4(float(k & 1) - 0.5f, float(k >> 1 & 1) - 0.5f, float(k >> 2 & 1) - 0.5f, 1)));
        coarserThanItsBox += drawn > depth(&whole->ForScreenSpan(ProjectedWidth(corners, viewProjection)));
    }
    // Mostly the tall trunk, by its girth.
    EXPECT_GT(coarserThanItsBox, kSteps / 2);
}

// A see-through unlit sphere (a cloud's puff) shows only its outline: it is drawn as a disc facing the camera,
// across the circle where the camera's lines of sight touch the sphere. Seen from the camera, each of its
// corners lies on that cone of tangent lines, within the disc's straddling of the round outline; an opaque or
// lit sphere keeps its surface.
TEST_F(RenderSceneTest, SeeThroughUnlitSpheresDrawTheirOutlineAsADisc) {
    const struct {
        const char *name, *material;
        Vec3 at, scale, angles;
        bool disc;
    } cases[] = {
        {"Puff", "materials/env/MeadowCloud.json", {-10, 30, 80}, {30, 10, 16}, {0, 25, 0}, true},
        {"Near Puff", "materials/env/MeadowCloud.json", {4, 3, 2}, {6, 2, 4}, {10, 0, 30}, true},
        {"Lit", "materials/showcase/Chrome.json", {3, 2, 30}, {4, 2, 3}, {0, 0, 0}, false},
        {"Glow", "materials/showcase/Glow.json", {-3, 2, 30}, {4, 2, 3}, {0, 0, 0}, false},  // opaque
    };
    for (const auto& c : cases) {
        GameObject* o = Add(c.name, c.at, c.material);
        o->transform()->SetLocalScale(c.scale);
        o->transform()->SetEulerAngles(c.angles);
        o->GetComponent<MeshRenderer>()->mesh = Assets::Load<Mesh>("primitives/sphere");
        o->GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
    }
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    const Vec3 eye = f.cameras[0].position;
    const Mesh& sphere = *Assets::Load<Mesh>("primitives/sphere");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Mat4 placed = GameObject::Find(c.name)->transform()->localToWorldMatrix();
        const DrawItem* drawn = nullptr;
        for (const DrawItem& d : f.items)
            if (glm::distance(Vec3(d.model * Vec4(0, 0, 0, 1)), Vec3(placed[3])) < glm::length(c.scale)) drawn = &d;
        ASSERT_NE(drawn, nullptr);
        bool isDisc = false;
        for (const Mesh* m = sphere.outline.get(); m; m = m->coarser.get())
            isDisc = isDisc || m == drawn->mesh;
        EXPECT_EQ(isDisc, c.disc);
        if (!c.disc) continue;
        // In the sphere's own frame (radius 0.5) the tangent cone from the eye has half-angle asin(0.5 / distance).
        const Mat4 toLocal = glm::inverse(placed);
        const Vec3 localEye = Vec3(toLocal * Vec4(eye, 1));
        const float cone = std::asin(0.5f / glm::length(localEye));
        const float straddle = drawn->mesh->bounds().extents.x / 0.5f - 1;  // the disc's corners stand this far out
        for (const Vec3& p : drawn->mesh->positions) {
            const Vec3 q = Vec3(toLocal * drawn->model * Vec4(p, 1));
            const float angle = std::acos(glm::dot(glm::normalize(q - localEye), glm::normalize(-localEye)));
            EXPECT_NEAR(angle / cone, 1, 1.5f * straddle + 1e-3f);
        }
        // It faces the eye, and its box holds it.
        const Vec3 a = Vec3(drawn->model * Vec4(drawn->mesh->positions[drawn->mesh->indices[0]], 1)),
                   b = Vec3(drawn->model * Vec4(drawn->mesh->positions[drawn->mesh->indices[1]], 1)),
                   d = Vec3(drawn->model * Vec4(drawn->mesh->positions[drawn->mesh->indices[2]], 1));
        EXPECT_GT(glm::dot(glm::cross(b - a, d - a), eye - a), 0);
        for (const Vec3& p : drawn->mesh->positions)
            EXPECT_TRUE(drawn->bounds.Contains(Vec3(drawn->model * Vec4(p, 1))));
    }
}

// A long strip of 800 triangles (a road) goes as chunks of 128 in a row, each culled on its own: the camera at
// z = -10 sees z from there to its far plane at 190, and a blob shadow at z = 100 falls on one chunk.
TEST_F(RenderSceneTest, LargeMeshesGoAsChunksCulledAndShadowedOnTheirOwn) {
    GameObject* road = Add("Road", {0, 0, -10}, "materials/showcase/Ground.json");
    road->GetComponent<MeshRenderer>()->mesh = Primitives::Plane({8, 600}, 2, 200);
    GameObject* blob = engine.CreateObject("Blob");
    blob->transform()->SetPosition({0, 1, 100});
    blob->transform()->SetEulerAngles({90, 0, 0});
    blob->AddComponent<BlobShadow>();
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    const Mat4 model = road->transform()->localToWorldMatrix();
    std::vector<uint32_t> chunks;
    for (uint32_t i = 0; i < f.items.size(); ++i)
        if (f.items[i].model == model) chunks.push_back(i);
    ASSERT_EQ(chunks.size(), 7u);
    uint32_t next = 0;
    for (uint32_t i : chunks) {
        EXPECT_EQ(f.items[i].firstIndex, next);
        next += f.items[i].indexCount;
    }
    EXPECT_EQ(next, 2400u);  // every triangle once
    const auto& opaque = f.cameras[0].opaque;
    int seen = 0, triangles = 0;
    for (uint32_t i : chunks) {
        const Bounds& b = f.items[i].bounds;
        const bool inView = b.max().z > -10 && b.min().z < 190;
        const bool listed = std::find(opaque.begin(), opaque.end(), i) != opaque.end();
        EXPECT_EQ(listed, inView) << "chunk from z " << b.min().z;
        seen += listed;
        triangles += listed ? int(f.items[i].indexCount / 3) : 0;
    }
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(triangles, 3 * 128);
    ASSERT_EQ(f.blobCount, 1u);
    ASSERT_EQ(f.blobs[0].receivers.size(), 1u);
    const Bounds& under = f.items[f.blobs[0].receivers[0]].bounds;
    EXPECT_TRUE(under.min().z < 100 && under.max().z > 100);
    // Small meshes stay whole.
    EXPECT_TRUE(Primitives::Plane({8, 600}, 2, 20)->Chunks().empty());
    EXPECT_TRUE(Primitives::Plane({8, 8}, 2, 200)->Chunks().empty());
}

TEST_F(RenderSceneTest, BlobShadowsReachReceiversBelowThemExceptIgnoredLayers) {
    GameObject* car = Add("Car", {0, 0.5f, 0}, "materials/showcase/Car.json", 8);
    GameObject* ground = Add("Ground", {0, -0.5f, 0}, "materials/showcase/Ground.json");
    ground->transform()->SetLocalScale({20, 1, 20});
    GameObject* blob = engine.CreateObject("Blob", car->transform());
    blob->transform()->SetLocalPosition({0, 1, 0});
    blob->transform()->SetLocalEulerAngles({90, 0, 0});
    auto* b = blob->AddComponent<BlobShadow>();
    b->ignoreLayers = 1 << 8;
    engine.RunFrames(1);
    const FrameData& f = RenderModule::Of(engine).frame();
    ASSERT_EQ(f.blobCount, 1u);
    ASSERT_EQ(f.blobs[0].receivers.size(), 1u);
    EXPECT_EQ(f.items[f.blobs[0].receivers[0]].bounds.center.y, -0.5f);
    // A point below the blob maps into its spot; one beside it does not.
    const Vec3 below = Vec3(f.blobs[0].worldToProjector * Vec4(0, 0, 0, 1));
    EXPECT_NEAR(below.x, 0, 1e-5f);
    EXPECT_NEAR(below.z, 1.5f, 1e-5f);
    EXPECT_GT(std::abs(Vec3(f.blobs[0].worldToProjector * Vec4(5, 0, 0, 1)).x), 1);
    b->SetEnabled(false);
    engine.RunFrames(1);
    EXPECT_EQ(RenderModule::Of(engine).frame().blobCount, 0u);
}

TEST(MaterialFileTest, BadMaterialFilesNameTheField) {
    EXPECT_THROW(Assets::Load<Material>("materials/NoSuch.json"), std::runtime_error);
    const auto sky = Assets::Load<Material>("materials/showcase/Sky.json");
    EXPECT_EQ(sky->GetColor("_HorizonColor"), (Color{0.78f, 0.88f, 0.97f, 1}));
    EXPECT_FLOAT_EQ(sky->GetFloat("_SunSize"), 0.04f);
}

// The headless program draws nothing: its render and UI steps build no frame and no draw list (a module made
// for a test or a picture still builds them).
TEST(HeadlessRendering, TheHeadlessProgramsModulesBuildNoFrame) {
    for (bool headless : {true, false}) {
        Engine engine;
        engine.SetScreenSize(540, 960);
        ModuleOptions options;
        options.headless = headless;
        ModuleRegistry::InstallModules(engine, options);
        engine.LoadSceneFromJson(Json::parse(kScene), "scenes/Test.json");
        engine.RunFrames(2);
        EXPECT_EQ(RenderModule::Of(engine).drawsFrames, !headless);
        EXPECT_EQ(RenderModule::Of(engine).frame().cameraCount, headless ? 0u : 1u) << headless;
    }
}

}  // namespace
}  // namespace sky::test
