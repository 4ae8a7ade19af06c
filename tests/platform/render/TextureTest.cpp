#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/render/PngFile.h"
#include "platform/render/Texture.h"

namespace sky::test {
namespace {

// Damaged pictures are refused with a reason, even where the image library gives none (a chunk length far
// past the file's end).
TEST(TextureTest, DamagedPicturesAreRefusedWithAReason) {
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 7);
    const std::string png = PngFile::Encode(16, 16, rgba);
    ASSERT_EQ(Texture::Decode(png, "ok.png")->width(), 16);
    std::string longChunk = png;
    longChunk[33] = char(0xDB);  // the high byte of the first data chunk's length
    for (const std::string& bad : {longChunk, png.substr(0, 40), std::string("not a picture")}) {
        try {
            Texture::Decode(bad, "bad.png");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("bad.png: not a picture (", 0), 0u);
        }
    }
}

}  // namespace
}  // namespace sky::test
