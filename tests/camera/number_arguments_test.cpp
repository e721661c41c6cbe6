#include "number_arguments.h"

#include <gtest/gtest.h>

namespace t9l53 {
namespace {

TEST(ParseNumber, HexadecimalAndDecimal) {
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"0x1F", 0x1F},     {"0X1f", 0x1F},
        {"31", 31},         {"0", 0},
        {"0x00", 0},        {"255", 255},
        {"0xFF", 0xFF},     {"0x100", 0x100},
        {"007", 7},         {"4294967295", 0xFFFFFFFF},
        {"", {}},           {"0x", {}},
        {"x1F", {}},        {"1F", {}},
        {"-1", {}},         {"+1", {}},
        {"0x-1", {}},       {" 1", {}},
        {"1 ", {}},         {"0x1G", {}},
        {"4294967296", {}}, {"0x1FFFFFFFF", {}},
        {"1.5", {}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ParseNumber(text), expected) << "'" << text << "'";
    }
}

TEST(ChooseRow, ByNameInAnyCaseOrByRegister) {
    const CameraParameterTable table;
    const std::pair<std::string_view, std::uint8_t> cases[] = {
        {"Brightness", 0x00}, {"brightness", 0x00}, {"BRIGHTNESS", 0x00}, {"0x00", 0x00},
        {"0", 0x00},          {"FrameRate", 0xF5},  {"0xf4", 0xF4},       {"255", 0xFF},
        {"lscx", 0x3B},       {"0x65", 0x65},
    };
    for (const auto& [text, registerNumber] : cases) {
        const RowChoice choice = ChooseRow(table, text);
        ASSERT_NE(choice.row, nullptr) << text << ": " << choice.error;
        EXPECT_EQ(choice.row->registerNumber, registerNumber) << text;
    }
}

TEST(ChooseRow, RefusesWhatHasNoRow) {
    const CameraParameterTable table;
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"0x50", "register 0x50 has no row in the parameter table"},
        {"0xF9", "register 0xF9 has no row in the parameter table"},
        {"0x100", "register number 0x100 is larger than 0xFF"},
        {"Brightnes", "'Brightnes' is neither a parameter name nor a register number"},
        {"", "'' is neither a parameter name nor a register number"},
    };
    for (const auto& [text, error] : cases) {
        const RowChoice choice = ChooseRow(table, text);
        EXPECT_EQ(choice.row, nullptr) << text;
        EXPECT_EQ(choice.error, error);
    }
}

TEST(RefuseValue, AboveTheRowsMaximum) {
    const CameraParameterTable table;
    const ParameterEntry& gamma1 = *table.FindById(Gamma1);  // maximum 0x11
    EXPECT_EQ(RefuseValue(gamma1, 0x00), std::nullopt);
    EXPECT_EQ(RefuseValue(gamma1, 0x11), std::nullopt);
    EXPECT_EQ(RefuseValue(gamma1, 0x12),
              "value 0x12 is outside the range 0x00 to 0x11 of Gamma1 (register 0x03)");
    const ParameterEntry& brightness = *table.FindById(Brightness);  // maximum 0xFF
    EXPECT_EQ(RefuseValue(brightness, 0xFF), std::nullopt);
    EXPECT_EQ(RefuseValue(brightness, 0x100),
              "value 0x100 is outside the range 0x00 to 0xFF of Brightness (register 0x00)");
}

TEST(HexByte, TwoDigitsAtLeast) {
    EXPECT_EQ(HexByte(0x0A), "0x0A");
    EXPECT_EQ(HexByte(0xFF), "0xFF");
    EXPECT_EQ(HexByte(0x1FF), "0x1FF");
}

}  // namespace
}  // namespace t9l53
