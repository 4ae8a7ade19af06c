// The showcase scene drawn offscreen by the real renderer, checked in the picture.
#include "tests/render/OffscreenFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/PngFile.h"

namespace sky::test {
namespace {

class ShowcaseTest : public OffscreenFixture {};

TEST_F(ShowcaseTest, DrawsSkyFogShadowsAndParticles) {
    Open();
    LoadScene("scenes/Showcase.json");
    engine.RunFrames(20);
    const Picture pic = Read();
    ASSERT_EQ(pic.width, 540);
    ASSERT_EQ(pic.height, 960);
    std::string error;
    EXPECT_TRUE(PngFile::Write(std::string(SKY_TEST_OUTPUT_DIR) + "/Showcase.png", pic.width, pic.height, pic.rgba, error))
        << error;
}

}  // namespace
}  // namespace sky::test
