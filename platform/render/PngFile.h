#pragma once
// Writing pictures as PNG files, whole and atomically (a half-written screenshot never replaces a good one).
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class PngFile {
public:
    // rgba: rows from the top down. False with a reason on failure.
    static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                      std::string& error);
    static std::string Encode(int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace sky
