#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

namespace sky::test {
namespace {

TEST(RandomTest, SameSeedGivesSameDraws) {
    auto draw = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 100; ++i)
            v.push_back(i % 2 ? float(Random::Range(1, 13)) : Random::Range(0.0f, 3.0f));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
}

TEST(RandomTest, IntegerRangeExcludesItsTopAndReachesEveryValue) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        const int n = Random::Range(1, 13);
        ASSERT_GE(n, 1);
        ASSERT_LT(n, 13);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its bottom";
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::InitState(9);
    float lo = 10, hi = -10;
    for (int i = 0; i < 100000; ++i) {
        const float f = Random::Range(0.0f, 3.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 3.0f);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 2.999f);
}

}  // namespace
}  // namespace sky::test
