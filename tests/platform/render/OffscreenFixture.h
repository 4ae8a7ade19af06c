#pragma once
// A scene drawn by the real GL renderer into an offscreen SDL window (SDL's offscreen driver on Mesa): the
// engine, the render module with its GL backend, and helpers to read the picture back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/SdlFrontEnd.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/input/InputState.h"
#include "platform/render/RenderModule.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiModule.h"

namespace sky::test {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows from the top
    // Pixel at x from the left, y from the top.
    Color At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
    // Mean colour of a square of side 2r+1 around (x, y).
    Color Mean(int x, int y, int r) const {
        Color sum{0, 0, 0, 0};
        int n = 0;
        for (int j = y - r; j <= y + r; ++j)
            for (int i = x - r; i <= x + r; ++i) {
                const Color c = At(i, j);
                sum.r += c.r, sum.g += c.g, sum.b += c.b, ++n;
            }
        return {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
    }
};

inline float Luma(const Color& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
inline float Distance(const Color& a, const Color& b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

class OffscreenFixture : public ::testing::Test {
protected:
    // gles: ask for an OpenGL ES 3.0 context (the phones' API) instead of desktop GL 3.3 core.
    void Open(int width = 540, int height = 960, bool gles = false) {
        engine.SetScreenSize(width, height);
        UiModule::Of(engine);  // the UI builds its draw list before the renderer draws it
        RenderModule::Of(engine);
        AppOptions options;
        options.width = width;
        options.height = height;
        if (gles) options.extra.push_back("--gles");
        std::string error;
        frontEnd = SdlFrontEnd::Create(engine, options, true, error);
        ASSERT_TRUE(frontEnd) << error;
    }
    void LoadScene(const std::string& assetPath) {
        const auto text = Files::Read(Paths::Asset(assetPath));
        ASSERT_TRUE(text) << assetPath;
        engine.LoadSceneFromJson(Json::parse(*text), assetPath);
    }
    Picture Read() {
        Picture p;
        std::string error;
        EXPECT_TRUE(RenderModule::Of(engine).backend().ReadPixels(p.width, p.height, p.rgba, error)) << error;
        return p;
    }
    void TearDown() override {
        frontEnd.reset();
        RenderSettings::Reset();
    }

    Engine engine;
    std::unique_ptr<SdlFrontEnd> frontEnd;
};

}  // namespace sky::test
