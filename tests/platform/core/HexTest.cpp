#include "platform/core/Hex.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sky::test {
namespace {

TEST(HexTest, RoundTripInEitherCaseAndRefusesBadText) {
    EXPECT_EQ(Hex::ByteArrayToHex({}), "");
    EXPECT_EQ(Hex::ByteArrayToHex({10, 255}), "0AFF");
    EXPECT_EQ(Hex::ByteArrayToHex({0, 1, 0x7f, 0x80}), "00017F80");
    EXPECT_EQ(Hex::StringToByteArray("0aff"), (std::vector<uint8_t>{10, 255}));
    EXPECT_EQ(Hex::StringToByteArray("0AfF"), (std::vector<uint8_t>{10, 255}));
    EXPECT_EQ(Hex::StringToByteArray(""), std::vector<uint8_t>{});
    EXPECT_THROW(Hex::StringToByteArray("abc"), std::invalid_argument);
    EXPECT_THROW(Hex::StringToByteArray("zz"), std::invalid_argument);
}

}  // namespace
}  // namespace sky::test
