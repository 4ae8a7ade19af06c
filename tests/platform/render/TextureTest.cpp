#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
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

// A picture from a file may let its CPU copy go (headless, or once uploaded): its size stays and its pixels
// come back from the file, the same bytes. A picture made or edited in code keeps its copy.
TEST(TextureTest, ReleasedPixelsComeBackFromTheFile) {
    const std::string oldAssets = Paths::AssetsPath();
    const auto dir = std::filesystem::temp_directory_path() / ("sky-texture-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = uint8_t(i * 13 + 1);
    std::ofstream(dir / "p.png", std::ios::binary) << PngFile::Encode(8, 4, rgba);
    Paths::SetAssetsPath(dir.string());

    Texture::SetReleaseLoadedPixels(true);
    auto loaded = Texture::LoadAsset("p.png");
    Texture::SetReleaseLoadedPixels(false);
    EXPECT_FALSE(loaded->pixelsResident());
    EXPECT_EQ(loaded->width(), 8);
    EXPECT_EQ(loaded->height(), 4);
    const uint32_t version = loaded->version();
    EXPECT_EQ(loaded->pixels(), rgba);
    EXPECT_TRUE(loaded->pixelsResident());
    EXPECT_EQ(loaded->version(), version);  // the same picture: nothing to upload again
    loaded->ReleasePixels();
    EXPECT_FLOAT_EQ(loaded->GetPixel(7, 3).a, rgba.back() / 255.0f);

    // Edited in place, the picture is no longer its file's: it keeps its copy.
    const_cast<std::vector<uint8_t>&>(loaded->pixels())[0] = 0;
    loaded->MarkChanged();
    loaded->ReleasePixels();
    EXPECT_TRUE(loaded->pixelsResident());
    EXPECT_EQ(loaded->pixels()[0], 0);
    Texture made(8, 4, rgba);
    made.ReleasePixels();
    EXPECT_EQ(made.pixels(), rgba);

    // Gone from the disk, it says so rather than showing garbage.
    auto again = Texture::LoadAsset("p.png");
    again->ReleasePixels();
    std::filesystem::remove_all(dir);
    EXPECT_THROW(again->pixels(), std::runtime_error);
    Paths::SetAssetsPath(oldAssets);
}

}  // namespace
}  // namespace sky::test
