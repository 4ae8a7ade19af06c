// What the GL renderer puts on the screen, read back from its frame: sun shadows, blob shadows, shared
// material colours, the UI's draw list with clipping, screen-space particles, the GLES shader path, and the
// automation driver's screenshot.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/app/Automation.h"
#include "platform/core/Asset.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCache.h"
#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PngFile.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/UiDrawList.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlResources.h"
#include "platform/ui/Font.h"
#include "tests/platform/render/OffscreenFixture.h"

namespace sky::test {
namespace {

// A white lit floor seen from above at 45 degrees, a sun, and whatever a test adds.
class GlPictureTest : public OffscreenFixture {
protected:
    void SetUp() override {
        Open(320, 480);
        GameObject* cam = engine.CreateObject("Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, 12, -12});
        cam->transform()->SetEulerAngles({45, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        GameObject* s = engine.CreateObject("Sun");
        s->transform()->SetEulerAngles({55, 30, 0});
        sun = s->AddComponent<Light>();
        sun->shadowStrength = 1;
        floorMaterial = std::make_shared<Material>(ShaderKind::Lit, Color{0.5f, 0.5f, 0.5f, 1});
        floor = AddRenderer("Floor", Primitives::Plane({60, 60}, 4, 4), floorMaterial, {0, 0, 0});
        RenderSettings::Current().sun = sun;
    }
    MeshRenderer* AddRenderer(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                              const Vec3& at) {
        GameObject* o = engine.CreateObject(name);
        o->transform()->SetPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(mesh);
        r->sharedMaterial = std::move(m);
        return r;
    }
    // The picture's pixel (x from the left, y from the top) where a world point lands.
    std::pair<int, int> PixelOf(const Vec3& world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return {int(s.x), 480 - 1 - int(s.y)};
    }
    float LumaAt(const Picture& p, const Vec3& world) {
        const auto [x, y] = PixelOf(world);
        return Luma(p.Mean(x, y, 2));
    }
    Picture Draw() {
        engine.RunFrames(1);
        return Read();
    }

    Camera* camera = nullptr;
    Light* sun = nullptr;
    MeshRenderer* floor = nullptr;
    std::shared_ptr<Material> floorMaterial;
};

TEST_F(GlPictureTest, SunShadowDarkensTheFloorBehindACasterUntilCastingIsOff) {
    MeshRenderer* box = AddRenderer("Pillar", Primitives::Box({1, 4, 1}), floorMaterial, {0, 2, 0});
    // The floor point whose way to the sun runs through the pillar near its top is in its shadow.
    const Vec3 d = sun->direction();
    const Vec3 shadowed = Vec3(0, 3, 0) + d * (3.0f / -d.y);
    const Vec3 lit{-5, 0, 3};
    Picture p = Draw();
    EXPECT_LT(LumaAt(p, shadowed), 0.6f * LumaAt(p, lit));
    box->shadowCastingMode = ShadowCastingMode::Off;
    p = Draw();
    EXPECT_NEAR(LumaAt(p, shadowed), LumaAt(p, lit), 0.03f);
    sun->shadows = Light::Shadows::None;
    box->shadowCastingMode = ShadowCastingMode::On;
    p = Draw();
    EXPECT_NEAR(LumaAt(p, shadowed), LumaAt(p, lit), 0.03f);
}

TEST_F(GlPictureTest, SunShadowMovesWithItsCasterAndLeavesNothingBehind) {
    // The floor casts nothing here, so the map holds the pillar alone; a frame without any caster between.
    floor->shadowCastingMode = ShadowCastingMode::Off;
    MeshRenderer* pillar = AddRenderer("Pillar", Primitives::Box({1, 4, 1}), floorMaterial, {0, 2, 0});
    const Vec3 d = sun->direction();
    const Vec3 first = Vec3(0, 3, 0) + d * (3.0f / -d.y), moved = first + Vec3(0, 0, 6);
    const Vec3 lit{-5, 0, 3};
    Picture p = Draw();
    EXPECT_LT(LumaAt(p, first), 0.6f * LumaAt(p, lit));
    EXPECT_NEAR(LumaAt(p, moved), LumaAt(p, lit), 0.03f);
    pillar->transform()->SetPosition({0, 2, 6});
    p = Draw();
    EXPECT_NEAR(LumaAt(p, first), LumaAt(p, lit), 0.03f);
    EXPECT_LT(LumaAt(p, moved), 0.6f * LumaAt(p, lit));
    pillar->shadowCastingMode = ShadowCastingMode::Off;
    p = Draw();
    pillar->shadowCastingMode = ShadowCastingMode::On;
    pillar->transform()->SetPosition({0, 2, 0});
    p = Draw();
    EXPECT_LT(LumaAt(p, first), 0.6f * LumaAt(p, lit));
    EXPECT_NEAR(LumaAt(p, moved), LumaAt(p, lit), 0.03f);
}

// Shadows fade out toward the rim of the shadowed region: a pillar's shadow near it is fainter than one near
// the middle, on a floor that reaches past the rim as on a tile that lies near it alone (which the renderer
// may draw without the fade), and a small tile under the shadow takes it as the floor does.
TEST_F(GlPictureTest, SunShadowFadesTowardTheRimOfTheShadowedRegion) {
    RenderSettings::Current().shadowDistance = 16;
    floor->shadowCastingMode = ShadowCastingMode::Off;
    MeshRenderer* pillar = AddRenderer("Pillar", Primitives::Box({1, 4, 1}), floorMaterial, {0, 2, 0});
    MeshRenderer* tile = AddRenderer("Tile", Primitives::Plane({4, 4}, 1, 1), floorMaterial, {0, 0.01f, 0});
    tile->shadowCastingMode = ShadowCastingMode::Off;
    tile->SetEnabled(false);
    engine.RunFrames(1);
    const ShadowView& region = RenderModule::Of(engine).frame().shadow;
    const Vec3 centre = region.center;
    const float radius = region.radius;
    const Vec3 d = sun->direction();
    // The floor point along +z whose distance from the region's centre is `rim` radii.
    auto floorAt = [&](float rim) {
        const float r = rim * radius, dy = centre.y;
        return Vec3(centre.x, 0, centre.z + std::sqrt(std::max(r * r - dy * dy, 0.0f)));
    };
    // How much of the light the shadow of a pillar standing so that its top's shadow falls at `at` leaves.
    auto shadowLeaves = [&](const Vec3& at, bool onTile) {
        const Vec3 base = at - d * (3.0f / -d.y) + Vec3(0, -at.y, 0);
        pillar->transform()->SetPosition(Vec3(base.x, 2, base.z));
        tile->SetEnabled(onTile);
        floor->SetEnabled(!onTile);
        if (onTile) tile->transform()->SetPosition(Vec3(at.x, 0.01f, at.z));
        const Picture p = Draw();
        const auto [x, y] = PixelOf(at);
        EXPECT_TRUE(x > 2 && x < p.width - 3 && y > 2 && y < p.height - 3) << "off screen";
        return LumaAt(p, at) / LumaAt(p, at + Vec3(1.5f, 0, 0));
    };
    const Vec3 middle = floorAt(0.2f), nearRim = floorAt(0.92f);
    const float inMiddle = shadowLeaves(middle, false);
    EXPECT_LT(inMiddle, 0.5f);
    EXPECT_GT(shadowLeaves(nearRim, false), inMiddle + 0.25f);
    EXPECT_GT(shadowLeaves(nearRim, true), inMiddle + 0.25f);
    EXPECT_NEAR(shadowLeaves(middle, true), inMiddle, 0.05f);
}

// A one-sided surface casts from the side it shows, as the camera draws it: a roof facing the sun shades the
// floor, one facing away does not until it casts two-sided or its material draws both faces.
TEST_F(GlPictureTest, SunShadowOfAOneSidedSurfaceComesFromItsFrontFaces) {
    const Vec3 d = sun->direction();
    const Vec3 shadowed = Vec3(0, 3, 0) + d * (3.0f / -d.y);
    const Vec3 lit{-5, 0, 3};
    MeshRenderer* roof = AddRenderer("Roof", Primitives::Plane({3, 3}, 1, 1), floorMaterial, {0, 3, 0});
    const struct {
        float turn;  // degrees about x: 0 faces up to the sun, 180 down to the floor
        ShadowCastingMode mode;
        bool doubleSided, casts;
    } cases[] = {
        {0, ShadowCastingMode::On, false, true},
        {180, ShadowCastingMode::On, false, false},
        {180, ShadowCastingMode::TwoSided, false, true},
        {180, ShadowCastingMode::On, true, true},
        {180, ShadowCastingMode::ShadowsOnly, false, false},
    };
    for (const auto& c : cases) {
        roof->transform()->SetEulerAngles({c.turn, 0, 0});
        roof->shadowCastingMode = c.mode;
        auto material = std::make_shared<Material>(*floorMaterial);
        material->doubleSided = c.doubleSided;
        roof->sharedMaterial = material;
        const Picture p = Draw();
        const std::string what = "turned " + std::to_string(int(c.turn)) + " mode " + std::to_string(int(c.mode)) +
                                 (c.doubleSided ? " double-sided" : "");
        if (c.casts) EXPECT_LT(LumaAt(p, shadowed), 0.6f * LumaAt(p, lit)) << what;
        else EXPECT_NEAR(LumaAt(p, shadowed), LumaAt(p, lit), 0.03f) << what;
    }
}

// A floor of 3200 triangles goes as chunks of its index list, each drawn from its own range: it shows what
// the floor of 32 triangles shows, at points all over the picture.
TEST_F(GlPictureTest, AChunkedFloorLooksLikeAWholeOne) {
    sun->shadows = Light::Shadows::None;
    const auto fine = Primitives::Plane({60, 60}, 40, 40);
    ASSERT_GT(fine->Chunks().size(), 20u);
    std::vector<float> whole;
    Picture p = Draw();
    for (int z = -8; z <= 24; z += 4)
        for (int x = -12; x <= 12; x += 4)
            whole.push_back(LumaAt(p, Vec3(float(x), 0, float(z))));
    floor->mesh = fine;
    p = Draw();
    size_t k = 0;
    for (int z = -8; z <= 24; z += 4)
        for (int x = -12; x <= 12; x += 4) {
            EXPECT_GT(whole[k], 0.1f);
            EXPECT_NEAR(LumaAt(p, Vec3(float(x), 0, float(z))), whole[k], 0.02f) << x << ", " << z;
            ++k;
        }
}

TEST_F(GlPictureTest, BlobShadowDarkensTheSpotBelowItAndSwitchesOff) {
    sun->shadows = Light::Shadows::None;
    GameObject* o = engine.CreateObject("Blob");
    o->transform()->SetPosition({2, 1.5f, 2});
    o->transform()->SetEulerAngles({90, 0, 0});
    auto* blob = o->AddComponent<BlobShadow>();
    blob->opacity = 0.8f;
    Picture p = Draw();
    const float under = LumaAt(p, {2, 0, 2}), beside = LumaAt(p, {-4, 0, 2});
    EXPECT_LT(under, 0.5f * beside);
    blob->SetEnabled(false);
    p = Draw();
    EXPECT_NEAR(LumaAt(p, {2, 0, 2}), beside, 0.03f);
}

TEST_F(GlPictureTest, ChangingASharedMaterialRecoloursEveryRendererUsingIt) {
    auto paint = std::make_shared<Material>(ShaderKind::Unlit, Color{1, 0, 0, 1});
    AddRenderer("Left", Primitives::Box({2, 2, 2}), paint, {-3, 1, 0});
    AddRenderer("Right", Primitives::Box({2, 2, 2}), paint, {3, 1, 0});
    Picture p = Draw();
    for (float x : {-3.0f, 3.0f}) {
        const auto [px, py] = PixelOf({x, 2, 0});
        EXPECT_GT(p.At(px, py).r, 0.9f);
        EXPECT_LT(p.At(px, py).g, 0.1f);
    }
    paint->SetColor("_Color", {0, 1, 0, 1});
    p = Draw();
    for (float x : {-3.0f, 3.0f}) {
        const auto [px, py] = PixelOf({x, 2, 0});
        EXPECT_LT(p.At(px, py).r, 0.1f);
        EXPECT_GT(p.At(px, py).g, 0.9f);
    }
}

TEST_F(GlPictureTest, UiDrawListGoesOverTheSceneInsideItsClip) {
    UiDrawList list;
    list.screenWidth = 320;
    list.screenHeight = 480;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2 red[4] = {{20, 20}, {120, 20}, {120, 120}, {20, 120}};
    list.AddQuad(nullptr, {}, red, uv, {1, 0, 0, 1});
    const Vec2 blue[4] = {{160, 20}, {300, 20}, {300, 120}, {160, 120}};
    list.AddQuad(nullptr, {160, 0, 60, 480, true}, blue, uv, {0, 0, 1, 0.5f});  // half see-through
    engine.RunFrames(1);
    // Drawn outside a frame: the UI module would otherwise hand over its own (empty) list.
    RenderModule::Of(engine).SetUiDrawList(&list);
    RenderModule::Of(engine).DrawNow();
    RenderModule::Of(engine).SetUiDrawList(nullptr);
    const Picture p = Read();
    auto at = [&](int x, int yFromBottom) { return p.At(x, 480 - 1 - yFromBottom); };
    EXPECT_GT(at(70, 70).r, 0.95f);
    EXPECT_LT(at(70, 70).g, 0.05f);
    EXPECT_GT(at(190, 70).b, 0.45f);  // inside the clip: blended over the floor
    EXPECT_GT(at(190, 70).b, at(190, 70).r + 0.2f);
    // Clipped away: the floor shows as it does beside the quad.
    EXPECT_LT(Distance(at(260, 70), at(312, 70)), 0.04f);
}

// A coverage picture (one byte a texel, as the font atlas keeps) draws as its white RGBA twin at that alpha:
// tinted orange over the floor, a ramp from clear to opaque gives the same pixels either way, and reads back
// white at its coverage. Neither side is all one colour (the ramp shows through).
TEST_F(GlPictureTest, ACoveragePictureDrawsAsWhiteAtItsAlpha) {
    const int size = 16;
    std::vector<uint8_t> coverage(size * size), rgba(size * size * 4);
    for (int i = 0; i < size * size; ++i) {
        coverage[size_t(i)] = uint8_t((i % size) * 17);  // 0 at the left to 255 at the right
        rgba[size_t(i) * 4 + 0] = rgba[size_t(i) * 4 + 1] = rgba[size_t(i) * 4 + 2] = 255;
        rgba[size_t(i) * 4 + 3] = coverage[size_t(i)];
    }
    const Texture ramp(size, size, coverage, Texture::Format::Coverage8);
    const Texture twin(size, size, rgba);
    EXPECT_EQ(ramp.GetPixel(3, 5), twin.GetPixel(3, 5));
    EXPECT_THROW(Texture(size, size, rgba, Texture::Format::Coverage8), std::invalid_argument);
    const Color orange{1, 0.5f, 0, 1};
    auto draw = [&](const Texture& t) {
        UiDrawList list;
        list.screenWidth = 320;
        list.screenHeight = 480;
        const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        const Vec2 corners[4] = {{32, 32}, {288, 32}, {288, 160}, {32, 160}};
        list.AddQuad(&t, {}, corners, uv, orange);
        engine.RunFrames(1);
        RenderModule::Of(engine).SetUiDrawList(&list);
        RenderModule::Of(engine).DrawNow();
        RenderModule::Of(engine).SetUiDrawList(nullptr);
        return Read();
    };
    const Picture a = draw(ramp), b = draw(twin);
    float worst = 0;
    for (int y = 480 - 160; y < 480 - 32; ++y)
        for (int x = 32; x < 288; ++x)
            worst = std::max(worst, Distance(a.At(x, y), b.At(x, y)));
    EXPECT_LT(worst, 0.01f);
    const Color left = a.At(40, 480 - 96), right = a.At(280, 480 - 96);
    EXPECT_GT(right.r, 0.95f);
    EXPECT_NEAR(right.g, 0.5f, 0.03f);
    EXPECT_LT(right.b, 0.05f);
    EXPECT_GT(Distance(left, right), 0.3f);
}

TEST_F(GlPictureTest, AnOutlineGlyphDrawsWhatItsRingOfCopiesDrew) {
    // A letter's outline drawn as the glyph at the eight points of a ring, one blended quad each, and as the
    // one opaque quad of its outline glyph, in black over white, opaque and see-through: the same pixels
    // within a rounding or two.
    Font& font = *Font::Default();
    const int px = 72;
    const float radius = 3;
    const Texture* atlas = font.atlas().get();
    const Vec2 at{100, 200};  // the glyph's bottom-left, whole pixels: its texels land on pixels
    auto quad = [](UiDrawList& list, const Texture* t, Vec2 lo, Vec2 hi, const Vec4& uv, const Color& c) {
        const Vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
        const Vec2 uvs[4] = {{uv.x, uv.w}, {uv.z, uv.w}, {uv.z, uv.y}, {uv.x, uv.y}};
        list.AddQuad(t, {}, corners, uvs, c);
    };
    for (float opacity : {1.0f, 0.85f, 0.5f}) {
        const Font::Glyph g = font.GetGlyph('G', px);
        const Font::Glyph o = font.GetOutlineGlyph('G', px, radius, opacity);
        auto draw = [&](bool ring) {
            UiDrawList list;
            list.screenWidth = 320;
            list.screenHeight = 480;
            quad(list, nullptr, {40, 140}, {260, 340}, {0, 0, 1, 1}, {1, 1, 1, 1});
            if (ring) {
                for (const Vec2& dir : Font::OutlineRing())
                    quad(list, atlas, at + dir * radius, at + g.size + dir * radius, g.uv, {0, 0, 0, opacity});
            } else {
                const float pad = (o.size.x - g.size.x) / 2;
                quad(list, atlas, at - Vec2(pad), at + g.size + Vec2(pad), o.uv, {0, 0, 0, 1});
            }
            engine.RunFrames(1);
            RenderModule::Of(engine).SetUiDrawList(&list);
            RenderModule::Of(engine).DrawNow();
            RenderModule::Of(engine).SetUiDrawList(nullptr);
            return Read();
        };
        const Picture copies = draw(true), single = draw(false);
        float worst = 0, total = 0, ink = 0;
        for (int y = 480 - 340; y < 480 - 140; ++y)
            for (int x = 40; x < 260; ++x) {
                const float d = std::fabs(Luma(copies.At(x, y)) - Luma(single.At(x, y)));
                worst = std::max(worst, d);
                total += d;
                ink += 1 - Luma(copies.At(x, y));
            }
        EXPECT_GT(ink, 700) << opacity;  // the outline is there: a 72-pixel letter with a 3-pixel rim
        EXPECT_LT(worst, 0.05f) << opacity;
        EXPECT_LT(total / ink, 0.01f) << opacity;
    }
}

TEST_F(GlPictureTest, ScreenSpaceParticlesDrawAtTheirPixels) {
    GameObject* o = engine.CreateObject("Coins");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->uiSpace = true;
    p->rateOverTime = 0;
    p->startSpeed = {0, 0};
    p->startSize = {60, 60};
    p->startLifetime = {10, 10};
    p->shape = ParticleShape::Box;
    p->shapeBox = {0, 0, 0};
    p->startColor = {1, 1, 0, 1};
    p->material = std::make_shared<Material>(ShaderKind::Particle, Color{});
    p->material->mainTexture = Texture::White();
    o->transform()->SetPosition({250, 400, 0});
    o->SetActive(true);
    p->Emit(1);
    const Picture pic = Draw();
    const Color c = pic.At(250, 480 - 1 - 400);
    EXPECT_GT(c.r, 0.95f);
    EXPECT_GT(c.g, 0.95f);
    EXPECT_LT(c.b, 0.05f);
}

TEST_F(GlPictureTest, AMeshWithIndicesPastItsVerticesIsLeftOutAndReported) {
    auto broken = Primitives::Box({2, 2, 2});
    broken->indices.back() = 9999;
    broken->MarkChanged();
    auto paint = std::make_shared<Material>(ShaderKind::Unlit, Color{1, 0, 0, 1});
    AddRenderer("Broken", broken, paint, {-3, 1, 0});
    AddRenderer("Fine", Primitives::Box({2, 2, 2}), paint, {3, 1, 0});
    LogCapture log;
    const Picture p = Draw();
    EXPECT_TRUE(log.Contains("indices past its vertices"));
    const auto [bx, by] = PixelOf({-3, 2, 0});
    const auto [fx, fy] = PixelOf({3, 2, 0});
    EXPECT_LT(p.At(bx, by).r - p.At(bx, by).g, 0.2f);  // floor, not the red box
    EXPECT_GT(p.At(fx, fy).r, 0.9f);
}

// A mesh that repeats each corner per triangle (as flat-shaded models do) goes to the GPU with the copies that
// are alike in every attribute made one, and draws as before.
TEST_F(GlPictureTest, CornersRepeatedPerTriangleAreWeldedAndDrawAlike) {
    const auto box = Primitives::Box({2, 2, 2});
    auto repeated = std::make_shared<Mesh>();
    for (uint32_t i : box->indices) {
        repeated->indices.push_back(uint32_t(repeated->positions.size()));
        repeated->positions.push_back(box->positions[i]);
        repeated->normals.push_back(box->normals[i]);
        repeated->uvs.push_back(box->uvs[i]);
        repeated->colors.push_back(box->colors[i]);
    }
    repeated->RecalculateBounds();
    repeated->MarkChanged();
    {
        gl::GlResources resources;
        const gl::GlMesh& m = resources.Mesh(*repeated);
        GLint bytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
        EXPECT_EQ(bytes, 24 * 36);  // four corners a face, 36 bytes each
        EXPECT_EQ(m.indexCount, 36);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    auto paint = std::make_shared<Material>(ShaderKind::Lit, Color{0.9f, 0.3f, 0.2f, 1});
    MeshRenderer* r = AddRenderer("Box", box, paint, {0, 1, 0});
    r->transform()->SetEulerAngles({0, 30, 0});
    const Picture before = Draw();
    r->mesh = repeated;
    const Picture after = Draw();
    for (const Vec3& at : {Vec3(0, 2, 0), Vec3(-0.8f, 1, -0.8f), Vec3(0.8f, 1, -0.8f), Vec3(0, 1, -1)}) {
        const auto [x, y] = PixelOf(at);
        EXPECT_NEAR(Luma(after.Mean(x, y, 1)), Luma(before.Mean(x, y, 1)), 0.01f) << at.x << ", " << at.z;
    }
}

// The shadow pass reads positions alone: its copy of a box's indices names each of the eight corners once,
// whatever normals split them for the surfaces, and every triangle keeps its corners.
TEST_F(GlPictureTest, ShadowIndicesShareCornersByPositionAlone) {
    const auto box = Primitives::Box({2, 2, 2});
    gl::GlResources resources;
    const gl::GlMesh& m = resources.Mesh(*box);
    ASSERT_EQ(m.indexCount, 36);
    ASSERT_EQ(m.shadowFirstIndex, 36);
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    const auto* mapped = static_cast<const uint32_t*>(
        glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, 72 * sizeof(uint32_t), GL_MAP_READ_BIT));
    ASSERT_NE(mapped, nullptr);
    const std::vector<uint32_t> indices(mapped, mapped + 72);
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> vertices(size_t(bytes) / sizeof(float));
    const auto* v = static_cast<const float*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_READ_BIT));
    ASSERT_NE(v, nullptr);
    std::copy_n(v, vertices.size(), vertices.begin());
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    auto position = [&](uint32_t i) {
        const float* p = &vertices[size_t(i) * 9];  // 36-byte vertices, the position first
        return Vec3(p[0], p[1], p[2]);
    };
    std::set<uint32_t> corners;
    for (size_t k = 0; k < 36; ++k) {
        EXPECT_EQ(position(indices[36 + k]), position(indices[k])) << k;
        corners.insert(indices[36 + k]);
    }
    EXPECT_EQ(corners.size(), 8u);
}

TEST_F(GlPictureTest, StretchedParticlesStreakAlongTheirMotion) {
    GameObject* o = engine.CreateObject("Streak");
    o->SetActive(false);
    auto* p = o->AddComponent<ParticleSystem>();
    p->uiSpace = true;
    p->rateOverTime = 0;
    p->startSpeed = {30, 30};
    p->startSize = {16, 16};
    p->lengthScale = 8;  // 128 pixels long, 16 across
    p->startLifetime = {10, 10};
    p->shape = ParticleShape::Box;
    p->shapeBox = {0, 0, 0};
    p->startColor = {0, 1, 0, 1};
    p->material = std::make_shared<Material>(ShaderKind::Particle, Color{});
    p->material->mainTexture = Texture::White();
    o->transform()->SetPosition({160, 240, 0});
    o->transform()->SetEulerAngles({0, 90, 0});  // emits along +x: to the right on screen
    o->SetActive(true);
    p->Emit(1);
    const Picture pic = Draw();
    auto green = [&](int x, int yFromBottom) {
        const Color c = pic.At(x, 480 - 1 - yFromBottom);
        return c.g > 0.9f && c.r < 0.1f;
    };
    EXPECT_TRUE(green(160 - 50, 240));
    EXPECT_TRUE(green(160 + 50, 240));
    EXPECT_FALSE(green(160, 240 + 20));
    EXPECT_FALSE(green(160, 240 - 20));
}

TEST_F(GlPictureTest, ThemeChangesOfFogAndSkyShowInTheNextFrame) {
    camera->clearFlags = Camera::ClearFlags::Skybox;
    camera->transform()->SetEulerAngles({20, 0, 0});  // the sky above, the floor running into the distance
    RenderSettings& rs = RenderSettings::Current();
    rs.fog = true;
    rs.fogStartDistance = 5;
    rs.fogEndDistance = 40;
    rs.fogColor = {1, 0, 0, 1};
    auto day = std::make_shared<Material>(ShaderKind::Sky, Color{0, 0, 1, 1});
    rs.skybox = day;
    Picture p = Draw();
    const Color farRed = p.Mean(160, 250, 2), topBlue = p.Mean(160, 3, 2);
    EXPECT_GT(farRed.r, 0.8f);
    EXPECT_LT(farRed.g, 0.3f);
    EXPECT_GT(topBlue.b, 0.8f);

    rs.fogColor = {0, 1, 0, 1};
    rs.skybox = std::make_shared<Material>(ShaderKind::Sky, Color{1, 1, 0, 1});
    p = Draw();
    EXPECT_GT(p.Mean(160, 250, 2).g, 0.8f);
    EXPECT_LT(p.Mean(160, 250, 2).r, 0.3f);
    const Color topYellow = p.Mean(160, 3, 2);
    EXPECT_GT(topYellow.r, 0.8f);
    EXPECT_LT(topYellow.b, 0.2f);
}

// Only the sky near the sun is drawn with its disc and glow, the rest without: the sun shows, and the glow runs
// out into the plain sky with no step where the two meet.
TEST_F(GlPictureTest, SunGlowFadesIntoThePlainSkyWithoutASeam) {
    camera->clearFlags = Camera::ClearFlags::Skybox;
    camera->fieldOfView = 110;
    floor->SetEnabled(false);
    RenderSettings& rs = RenderSettings::Current();
    rs.fog = false;
    rs.skybox = std::make_shared<Material>(ShaderKind::Sky, Color{0.1f, 0.2f, 0.5f, 1});
    const Vec3 toSun = -sun->direction();
    camera->transform()->SetRotation(LookRotation(toSun));
    const Picture p = Draw();
    const auto [sx, sy] = PixelOf(camera->transform()->position() + toSun * 100.0f);
    ASSERT_NEAR(sx, 160, 1);  // in the middle of the view
    ASSERT_NEAR(sy, 240, 1);
    EXPECT_GT(Luma(p.At(sx, sy)), Luma(p.At(sx, 5)) + 0.3f);  // the disc against the sky far above it
    // Along the row through the sun, from 10 degrees out (past the disc's and the sharp glow's fast fall) to the
    // edge of the view, over the rim of the part drawn with the sun: neighbours a few levels apart at most.
    for (int x = sx; x + 1 < p.width; ++x) {
        const Vec3 ray = camera->ScreenPointToRayDirection({float(x) + 0.5f, float(480 - 1 - sy) + 0.5f});
        if (glm::dot(glm::normalize(ray), toSun) > std::cos(glm::radians(10.0f))) continue;
        const Color a = p.At(x, sy), b = p.At(x + 1, sy);
        EXPECT_LE(std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}), 3.5f / 255) << x;
    }
}

// The game scene's pictures read ahead during the splash's wait go to the GPU in the frames after, not in the
// first frame of the scene: the CPU copy of such a picture is let go once the GPU holds it, and it draws as
// its file. A sprite's picture is left to its first draw (the UI's pictures are mostly not on screen): its CPU
// copy goes too, and it draws what its file holds then. Each file is repainted green after the preparation:
// the one sent ahead keeps its colour, the one left to its draw shows the new one.
TEST_F(GlPictureTest, PicturesReadAheadAreOnTheGpuBeforeTheSceneIsShown) {
    const std::string oldAssets = Paths::AssetsPath();
    const auto dir = std::filesystem::temp_directory_path() / ("sky-upload-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "textures");
    std::filesystem::create_directories(dir / "sprites");
    auto paint = [&](const char* file, int channel) {
        std::vector<uint8_t> rgba(4 * 4 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4)
            rgba[i + size_t(channel)] = rgba[i + 3] = 255;
        std::ofstream(dir / file, std::ios::binary) << PngFile::Encode(4, 4, rgba);
    };
    paint("textures/red.png", 0);
    paint("textures/blue.png", 2);
    std::ofstream(dir / "sprites/blue.json") << R"({"texture": "textures/blue.png"})";
    std::ofstream(dir / "scenes/Next.json")
        << R"({"objects": [{"name": "Floor", "paint": "textures/red.png", "badge": "sprites/blue.json"}]})";
    Paths::SetAssetsPath(dir.string());
    engine.SetBuildScenes({"scenes/Next.json"});

    EXPECT_EQ(engine.PrepareScene(0), 2);  // the sprite brings its picture
    const auto picture = Assets::Load<Texture>("textures/red.png");
    const auto badge = Assets::Load<Texture>("textures/blue.png");
    engine.RunFrames(1);
    EXPECT_FALSE(picture->pixelsResident());
    EXPECT_FALSE(badge->pixelsResident());
    paint("textures/red.png", 1);
    paint("textures/blue.png", 1);
    floorMaterial->mainTexture = picture;
    floorMaterial->SetColor("_Color", {1, 1, 1, 1});
    UiDrawList list;
    list.screenWidth = 320;
    list.screenHeight = 480;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2 corners[4] = {{20, 20}, {120, 20}, {120, 120}, {20, 120}};
    list.AddQuad(badge.get(), {}, corners, uv, {1, 1, 1, 1});
    engine.RunFrames(1);
    RenderModule::Of(engine).SetUiDrawList(&list);
    RenderModule::Of(engine).DrawNow();
    RenderModule::Of(engine).SetUiDrawList(nullptr);
    const Picture p = Read();
    const auto [x, y] = PixelOf({0, 0, 0});
    const Color c = p.Mean(x, y, 2);
    EXPECT_GT(c.r, 0.3f);
    EXPECT_LT(c.g, 0.05f);
    EXPECT_LT(c.b, 0.05f);
    const Color b = p.At(70, 480 - 1 - 70);
    EXPECT_GT(b.g, 0.95f);
    EXPECT_LT(b.b, 0.05f);

    std::filesystem::remove_all(dir);
    Assets::Clear();
    SceneCache::Clear();
    Paths::SetAssetsPath(oldAssets);
}

// A picture the UI drew first (sent without mipmaps: its sampler reads the picture itself) gets them once the
// scene draws it: a fine checker tiled over the floor into the distance blends to an even grey rather than
// shimmering between its black and white texels.
TEST_F(GlPictureTest, APictureTheUiDrewFirstIsMipmappedWhenTheSceneDrawsIt) {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int i = 0; i < 64 * 64; ++i) {
        const uint8_t v = ((i % 64) + (i / 64)) % 2 ? 255 : 0;
        rgba[size_t(i) * 4 + 0] = rgba[size_t(i) * 4 + 1] = rgba[size_t(i) * 4 + 2] = v;
        rgba[size_t(i) * 4 + 3] = 255;
    }
    auto checker = std::make_shared<Texture>(64, 64, rgba);
    UiDrawList list;
    list.screenWidth = 320;
    list.screenHeight = 480;
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2 corners[4] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    list.AddQuad(checker.get(), {}, corners, uv, {1, 1, 1, 1});
    engine.RunFrames(1);
    RenderModule::Of(engine).SetUiDrawList(&list);
    RenderModule::Of(engine).DrawNow();
    RenderModule::Of(engine).SetUiDrawList(nullptr);

    floorMaterial->mainTexture = checker;
    floorMaterial->mainTextureScale = {40, 40};  // 2560 texels across 60 m: many to a pixel
    const Picture p = Draw();
    float lo = 1, hi = 0;
    for (int x = 60; x < 260; ++x) {
        const float l = Luma(p.At(x, 120));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    EXPECT_GT(lo, 0.05f);
    EXPECT_LT(hi - lo, 0.08f);
}

// The window shows the frame: texel for pixel at the frame's size; scaled into a smaller window, each region
// keeps its colour.
TEST_F(GlPictureTest, PresentCopiesTheFrameToTheWindow) {
    auto paint = std::make_shared<Material>(ShaderKind::Unlit, Color{1, 0, 0, 1});
    AddRenderer("Box", Primitives::Box({4, 4, 4}), paint, {0, 2, 0});
    const Picture frame = Draw();
    auto* gl = dynamic_cast<gl::GlRenderBackend*>(&RenderModule::Of(engine).backend());
    ASSERT_TRUE(gl);
    auto window = [](int w, int h) {
        std::vector<uint8_t> bottomUp(size_t(w) * size_t(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        return bottomUp;
    };
    gl->PresentTo(320, 480);
    const std::vector<uint8_t> shown = window(320, 480);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 320; ++x)
            for (int c = 0; c < 3; ++c)
                differing += shown[(size_t(479 - y) * 320 + size_t(x)) * 4 + size_t(c)] !=
                             frame.rgba[(size_t(y) * 320 + size_t(x)) * 4 + size_t(c)];
    EXPECT_EQ(differing, 0);

    gl->PresentTo(160, 240);
    const std::vector<uint8_t> half = window(160, 240);
    const auto [bx, by] = PixelOf({0, 4, 0});
    const uint8_t* box = &half[(size_t(239 - by / 2) * 160 + size_t(bx / 2)) * 4];
    EXPECT_GT(box[0], 230);
    EXPECT_LT(box[1], 25);
    const uint8_t* corner = &half[(size_t(239 - 2) * 160 + 2) * 4];
    const Color top = frame.At(4, 4);
    EXPECT_NEAR(corner[0] / 255.0f, top.r, 0.05f);
    EXPECT_NEAR(corner[2] / 255.0f, top.b, 0.05f);
}

TEST_F(GlPictureTest, ScreenshotCommandWritesThePicture) {
    AddRenderer("Box", Primitives::Box({2, 2, 2}), floorMaterial, {0, 1, 0});
    engine.RunFrames(1);
    const std::string path = std::string(SKY_TEST_OUTPUT_DIR) + "/command-shot.png";
    std::remove(path.c_str());
    std::istringstream in;
    std::ostringstream out;
    Automation driver(in, out);
    // With no front end active the command draws offscreen on its own; here the fixture's is not active.
    const Json answer = driver.Execute(engine, Json{{"cmd", "screenshot"}, {"path", path}});
    EXPECT_EQ(answer["path"], path) << answer.dump();
    const auto bytes = Files::Read(path);
    ASSERT_TRUE(bytes);
    const auto picture = Texture::Decode(*bytes, path);
    EXPECT_EQ(picture->width(), 320);
    EXPECT_EQ(picture->height(), 480);
    EXPECT_FALSE(driver.Execute(engine, Json{{"cmd", "screenshot"}})["ok"].get<bool>());
}

}  // namespace
}  // namespace sky::test
