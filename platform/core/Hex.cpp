#include "platform/core/Hex.h"

#include <stdexcept>

namespace sky {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string Hex::ByteArrayToHex(const std::vector<uint8_t>& ba) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(ba.size() * 2);
    for (uint8_t b : ba) {
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 0xF]);
    }
    return hex;
}

std::vector<uint8_t> Hex::StringToByteArray(const std::string& hex) {
    if (hex.size() % 2 != 0) throw std::invalid_argument("hexadecimal text of odd length");
    std::vector<uint8_t> bytes(hex.size() / 2);
    for (size_t k = 0; k < bytes.size(); ++k) {
        int hi = HexDigit(hex[2 * k]), lo = HexDigit(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("not a hexadecimal digit in \"" + hex + "\"");
        bytes[k] = uint8_t(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace sky
