#include "hex_bytes.h"

#include <gtest/gtest.h>

namespace t9l53::emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(HexBytes, FormatsUpperCasePairs) {
    const std::uint8_t bytes[] = {0x30, 0x1f, 0x00, 0xab};
    EXPECT_EQ(FormatHexBytes(bytes), "30 1F 00 AB");
    EXPECT_EQ(FormatHexBytes({}), "");
}

TEST(HexBytes, ParsesTheWaysATechnicianWritesBytes) {
    EXPECT_EQ(ParseHexBytes("31 0A"), Bytes({0x31, 0x0A}));
    EXPECT_EQ(ParseHexBytes("0x31,0x0a"), Bytes({0x31, 0x0A}));
    EXPECT_EQ(ParseHexBytes("310A"), Bytes({0x31, 0x0A}));
    EXPECT_EQ(ParseHexBytes(" a5 "), Bytes({0xA5}));
}

TEST(HexBytes, RefusesWhatIsNotBytes) {
    for (const char* text : {"", "  ", "3", "31 0", "0x", "zz", "31 0G", "0x1"}) {
        EXPECT_FALSE(ParseHexBytes(text).has_value()) << text;
    }
}

TEST(HexBytes, ParsesOneByte) {
    EXPECT_EQ(ParseHexByte("0x70"), 0x70);
    EXPECT_EQ(ParseHexByte("4E"), 0x4E);
    EXPECT_EQ(ParseHexByte("7"), 0x07);
    for (const char* text : {"", "0x", "100", "0x1FF", "g1"}) {
        EXPECT_FALSE(ParseHexByte(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace t9l53::emu
