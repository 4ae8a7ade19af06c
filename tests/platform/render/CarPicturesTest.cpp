// Every shipped car model drawn by the real renderer, three-quarters from the front, as the shop shows it: the car
// fills the picture without being cut off. The pictures land in the test's output folder to look at; with
// SKY_CAR_PICTURES=<folder> they are also written there without their background, halved to 256x256 (how
// assets/textures/cars/ is made: SKY_CAR_PICTURES=$PWD/assets/textures/cars). The background comes out by
// drawing each car twice, over black and over white: where the two differ, the background shows through, so
// the smoothed edges get their true coverage instead of a fringe of the background's colour.
#include <cstdlib>
#include <filesystem>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/GltfModel.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderWorld.h"
#include "tests/platform/render/OffscreenFixture.h"

namespace sky::test {
namespace {

constexpr int kSize = 512;

std::vector<std::string> ShippedCars() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Paths::Asset("models/cars")))
        if (e.path().extension() == ".gltf") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

Json CarScene(const std::string& car) {
    Json camera = {{"name", "Main Camera"},
                   {"tag", "MainCamera"},
                   {"components", Json::array({{{"type", "Camera"},
                                                {"fieldOfView", 30},
                                                {"nearClipPlane", 0.3},
                                                {"farClipPlane", 100},
                                                {"clearFlags", 1},
                                                {"backgroundColor", {0, 0, 0, 1}}}})}};
    Json sun = {{"name", "Sun"},
                {"rotation", {40, 150, 0}},
                {"components", Json::array({{{"type", "Light"}, {"intensity", 1.15}, {"shadows", 0}}})}};
    Json model = {{"template", "models/cars/" + car + ".gltf"}};
    return {{"name", "Car"},
            {"render",
             {{"fog", false},
              {"ambientSkyColor", {0.62, 0.68, 0.8}},
              {"ambientEquatorColor", {0.55, 0.55, 0.58}},
              {"ambientGroundColor", {0.35, 0.33, 0.3}},
              {"sun", "Sun"}}},
            {"objects", Json::array({camera, sun, model})}};
}

// The union of every drawn renderer's world box.
Bounds DrawnBounds(Engine& engine) {
    Bounds b;
    bool first = true;
    for (MeshRenderer* r : RenderWorld::Of(engine).renderers) {
        const Bounds w = r->worldBounds();
        if (first) b = w;
        else b = Bounds::FromMinMax(glm::min(b.min(), w.min()), glm::max(b.max(), w.max()));
        first = false;
    }
    return b;
}

// The car's own colour and coverage at each pixel, from the same view over black and over white.
struct Matte {
    int width = 0, height = 0;
    std::vector<Color> pixels;  // colour with a = coverage 0..1
    const Color& At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Matte Separate(const Picture& overBlack, const Picture& overWhite) {
    Matte m{overBlack.width, overBlack.height, {}};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            const Color b = overBlack.At(x, y), w = overWhite.At(x, y);
            const float shows = ((w.r - b.r) + (w.g - b.g) + (w.b - b.b)) / 3;  // how much background shows
            const float a = std::clamp(1 - shows, 0.0f, 1.0f);
            if (a < 1.0f / 255) {
                m.pixels.push_back({0, 0, 0, 0});
                continue;
            }
            m.pixels.push_back(
                {std::min(1.0f, b.r / a), std::min(1.0f, b.g / a), std::min(1.0f, b.b / a), a});  // un-blend
        }
    return m;
}

// Halved, each pixel the coverage-weighted mean of four.
std::vector<uint8_t> ShopPicture(const Matte& m) {
    const int w = m.width / 2, h = m.height / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    const Color& c = m.At(2 * x + i, 2 * y + j);
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            uint8_t* o = &out[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (a <= 0) continue;
            o[0] = uint8_t(r / a * 255 + 0.5f);
            o[1] = uint8_t(g / a * 255 + 0.5f);
            o[2] = uint8_t(b / a * 255 + 0.5f);
            o[3] = uint8_t(a / 4 * 255 + 0.5f);
        }
    return out;
}

class CarPicturesTest : public OffscreenFixture {};

TEST_F(CarPicturesTest, EveryCarFillsItsPictureUncut) {
    Open(kSize, kSize);
    const std::vector<std::string> cars = ShippedCars();
    ASSERT_GE(cars.size(), 8u);
    const char* shopDir = std::getenv("SKY_CAR_PICTURES");
    for (const std::string& car : cars) {
        SCOPED_TRACE(car);
        engine.LoadSceneFromJson(CarScene(car), "cars/" + car);
        engine.RunFrames(1);
        // Three-quarters from the front left, a little above, framed on the car's box.
        const Bounds b = DrawnBounds(engine);
        const float radius = glm::length(b.extents);
        const Vec3 dir = glm::normalize(Vec3(-0.95f, 0.55f, 1.25f));
        Transform* cam = Camera::main()->transform();
        cam->SetPosition(b.center + dir * (radius / std::tan(glm::radians(15.0f)) * 1.05f));
        cam->SetRotation(LookRotation(-dir));
        engine.RunFrames(1);
        const Picture pic = Read();
        Camera::main()->backgroundColor = Color{1, 1, 1, 1};
        engine.RunFrames(1);
        const Matte matte = Separate(pic, Read());
        std::string error;
        ASSERT_TRUE(PngFile::Write(std::string(SKY_TEST_OUTPUT_DIR) + "/Car" + car + ".png", pic.width, pic.height,
                                   pic.rgba, error))
            << error;

        int covered = 0, edge = 0;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                if (matte.At(x, y).a < 0.5f) continue;
                ++covered;
                if (x == 0 || y == 0 || x == pic.width - 1 || y == pic.height - 1) ++edge;
            }
        const float share = float(covered) / float(pic.width * pic.height);
        EXPECT_GT(share, 0.15f);  // the car fills a good part of the picture
        EXPECT_LT(share, 0.8f);
        EXPECT_EQ(edge, 0);  // and nothing of it is cut off at the border

        if (shopDir) {
            const std::vector<uint8_t> shop = ShopPicture(matte);
            ASSERT_TRUE(PngFile::Write(std::string(shopDir) + "/Car" + car + ".png", kSize / 2, kSize / 2, shop, error))
                << error;
        }
    }
}

}  // namespace
}  // namespace sky::test
