#include "platform/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"

namespace sky {

namespace {
uint64_t NextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

std::atomic<bool> g_releaseLoadedPixels{false};  // see Texture::SetReleaseLoadedPixels

// Every byte of a picture file, decoded to RGBA8; throws std::runtime_error if it is not a picture.
std::vector<uint8_t> DecodePixels(const std::string& bytes, const std::string& nameForErrors, int& w, int& h) {
    int channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        // The library leaves the reason empty for some damage (a chunk length past the end of the file).
        const char* why = stbi_failure_reason();
        throw std::runtime_error(nameForErrors + ": not a picture (" + (why ? why : "damaged data") + ")");
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return rgba;
}

std::string ReadPictureFile(const std::string& path, const std::string& nameForErrors) {
    std::optional<std::string> bytes = Files::Read(path);
    if (!bytes) throw std::runtime_error("no such texture file: " + nameForErrors);
    return std::move(*bytes);
}
}  // namespace

Texture::Texture() : id_(NextTextureId()) {}

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, Format format)
    : format_(format), id_(NextTextureId()) {
    SetPixels(width, height, std::move(rgba));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> texels) {
    if (width < 0 || height < 0 || texels.size() != size_t(width) * size_t(height) * size_t(bytesPerTexel()))
        throw std::invalid_argument("texture pixels do not match its size");
    width_ = width;
    height_ = height;
    pixels_ = std::move(texels);
    released_ = false;
    source_.clear();
    ++version_;
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (released_) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba = DecodePixels(ReadPictureFile(source_, source_), source_, w, h);
        if (w != width_ || h != height_)
            throw std::runtime_error(source_ + ": the picture changed size since it was loaded");
        pixels_ = std::move(rgba);
        released_ = false;
    }
    return pixels_;
}

void Texture::ReleasePixels() const {
    if (source_.empty() || released_) return;
    released_ = true;
    std::vector<uint8_t>().swap(pixels_);
}

void Texture::SetReleaseLoadedPixels(bool release) { g_releaseLoadedPixels = release; }

Color Texture::GetPixel(int x, int y) const {
    if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const size_t texel = size_t(y) * size_t(width_) + size_t(x);
    if (format_ == Format::Coverage8) return {1, 1, 1, pixels()[texel] / 255.0f};
    const uint8_t* p = &pixels()[texel * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture> Texture::Decode(const std::string& bytes, const std::string& nameForErrors) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba = DecodePixels(bytes, nameForErrors, w, h);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::LoadAsset(const std::string& relativePath) {
    const std::string path = Paths::Asset(relativePath);
    std::shared_ptr<Texture> t = Decode(ReadPictureFile(path, relativePath), relativePath);
    t->source_ = path;
    if (g_releaseLoadedPixels) t->ReleasePixels();
    return t;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = [] {
        auto t = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
        t->assetPath = "builtin/white";
        t->filter = Filter::Point;
        return t;
    }();
    return white;
}

namespace {
// --validate decodes every picture shipped under assets/.
[[maybe_unused]] const bool checked = DataChecks::AddFileCheck(
    {[](const std::string& p) { return DataChecks::EndsWith(p, ".png") || DataChecks::EndsWith(p, ".jpg"); },
     [](const std::string& p) { Texture::LoadAsset(p); }});
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>&) {
    if (!DataChecks::EndsWith(p, ".png") && !DataChecks::EndsWith(p, ".jpg")) return false;
    Assets::Load<Texture>(p);
    return true;
});
}  // namespace

}  // namespace sky
