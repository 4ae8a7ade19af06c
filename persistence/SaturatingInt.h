#pragma once
// Sums of stored counters that stop at the 32-bit limits instead of overflowing: a profile may hold any value
// an int32 can, and adding to one at its limit must neither wrap into the negative nor be undefined.
#include <cstdint>
#include <limits>

namespace Olvex {

class SaturatingInt {
public:
    static constexpr int32_t Add(int32_t a, int32_t b) {
        const int64_t sum = int64_t(a) + int64_t(b);
        if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
        if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
        return int32_t(sum);
    }
};

}  // namespace Olvex
