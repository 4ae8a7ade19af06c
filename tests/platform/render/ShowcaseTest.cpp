// The showcase scene (lit ground under fog and sky, crates casting shadows, a particle emitter, a UI panel)
// drawn offscreen by the real renderer and checked in the picture.
#include "tests/platform/render/OffscreenFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PngFile.h"

namespace sky::test {
namespace {

class ShowcaseTest : public OffscreenFixture {
protected:
    void SetUp() override {
        Open(540, 960);
        LoadScene("scenes/Showcase.json");
        engine.RunFrames(20);
    }
    // Mean colour around the pixel where a world point lands (y counted from the top of the picture).
    Color At(const Picture& p, const Vec3& world) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return p.Mean(int(s.x), p.height - 1 - int(s.y), 2);
    }
    static int CountPixels(const Picture& p, int x0, int y0, int x1, int y1, bool (*match)(const Color&)) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(p.At(x, y)) ? 1 : 0;
        return n;
    }
};

TEST_F(ShowcaseTest, SkyAtTheTopFogWithDistanceShadowsAndTheTitle) {
    const Picture pic = Read();
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);
    std::string error;
    EXPECT_TRUE(
        PngFile::Write(std::string(SKY_TEST_OUTPUT_DIR) + "/Showcase.png", pic.width, pic.height, pic.rgba, error))
        << error;
    const Color fog = RenderSettings::Current().fogColor;

    // The top of the picture is the sky's blue, well away from the pale fog at the horizon.
    const Color top = pic.Mean(20, 4, 3);
    EXPECT_GT(top.b - top.r, 0.3f);
    EXPECT_GT(Distance(top, fog), 0.2f);

    // Grass far away has all but melted into the fog; grass near by has not.
    const Color nearGrass = At(pic, {6, 0, 25}), farGrass = At(pic, {8, 0, 130});
    EXPECT_GT(nearGrass.g - nearGrass.b, 0.15f);  // green
    EXPECT_LT(Distance(farGrass, fog), 0.5f * Distance(nearGrass, fog));

    // The title's letters are where its rectangle is, and only there.
    auto titleYellow = [](const Color& c) { return c.r > 0.85f && c.g > 0.7f && c.b < 0.4f; };
    EXPECT_GT(CountPixels(pic, 20, 20, 520, 100, titleYellow), 1500);
    EXPECT_EQ(CountPixels(pic, 20, 130, 520, 200, titleYellow), 0);

    // The exhaust is emitting.
    EXPECT_GT(RenderModule::Of(engine).frame().particles.size(), 20u);
}

TEST_F(ShowcaseTest, ShadowedGroundIsDarkerThanLitGround) {
    // The road point whose way to the sun passes the top of the stacked crates.
    Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
    const Vec3 d = sun->direction();
    const Vec3 shadowed = Vec3(3.6f, 2.6f, 7.2f) + d * (2.6f / -d.y);
    const Vec3 open{-1.5f, 0, shadowed.z};
    const Picture withShadows = Read();
    sun->shadows = Light::Shadows::None;
    engine.RunFrames(1);
    const Picture without = Read();
    EXPECT_LT(Luma(At(withShadows, shadowed)), 0.7f * Luma(At(without, shadowed)));
    EXPECT_NEAR(Luma(At(withShadows, open)), Luma(At(without, open)), 0.03f);
}

// The same shader source under OpenGL ES 3.0 (only the version line differs) draws the same picture.
class GlesShowcaseTest : public OffscreenFixture {};

TEST_F(GlesShowcaseTest, DrawsWhatDesktopGlDraws) {
    Open(270, 480);
    LoadScene("scenes/Showcase.json");
    engine.RunFrames(5);
    const Picture desktop = Read();
    frontEnd.reset();
    Open(270, 480, true);
    engine.RunFrames(1);
    if (frontEnd->rendererName().find("OpenGL ES") == std::string::npos)
        GTEST_SKIP() << "no OpenGL ES context here: " << frontEnd->rendererName();
    const Picture es = Read();
    ASSERT_EQ(es.rgba.size(), desktop.rgba.size());
    double total = 0;
    for (size_t i = 0; i < es.rgba.size(); ++i)
        total += std::abs(int(es.rgba[i]) - int(desktop.rgba[i]));
    // The exhaust moved on by a frame; everything else matches.
    EXPECT_LT(total / double(es.rgba.size()), 2.0);
}

}  // namespace
}  // namespace sky::test
