#pragma once
// Bytes as hexadecimal text and back.
#include <cstdint>
#include <string>
#include <vector>

namespace sky {

class Hex {
public:
    // Upper-case hexadecimal, two digits per byte, no separators: {10, 255} -> "0AFF".
    static std::string ByteArrayToHex(const std::vector<uint8_t>& ba);
    // The inverse, either case accepted. Throws std::invalid_argument on an odd length or a non-hex digit.
    static std::vector<uint8_t> StringToByteArray(const std::string& hex);
};

}  // namespace sky
