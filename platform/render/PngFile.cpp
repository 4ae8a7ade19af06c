/*
 * Encodes RGBA pixels to PNG bytes in memory with stb, then hands them to an atomic file write.
 */
#include "platform/render/PngFile.h"

#include <stb/stb_image_write.h>

#include "platform/core/Files.h"

namespace sky {

namespace {
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
}  // namespace

std::string PngFile::Encode(int width, int height, const std::vector<uint8_t>& rgba) {
    std::string bytes;
    // Four bytes per pixel: 2 x 3 needs 24. A mismatch returns empty bytes, which Write reports as
    // a failure.
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) return bytes;
    // The stride is width * 4, so rows must be tightly packed.
    stbi_write_png_to_func(&Append, &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}

bool PngFile::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                    std::string& error) {
    const std::string bytes = Encode(width, height, rgba);
    if (bytes.empty()) {
        error = "the picture cannot be encoded as PNG";
        return false;
    }
    return Files::WriteAtomic(path, bytes, &error);
}

}  // namespace sky
