#include "camera_info_text.h"

#include <gtest/gtest.h>

namespace t9l53 {
namespace {

TEST(CameraInfoText, CameraTypes) {
    const std::pair<std::uint8_t, std::string_view> cases[] = {
        {0, "Unknown"},   {1, "TVI 30fps"}, {2, "TVI 25fps"}, {3, "AHD 30fps"},
        {4, "AHD 25fps"}, {5, "Unknown"},   {255, "Unknown"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(CameraTypeText(code), text) << int(code);
    }
}

TEST(CameraInfoText, FirmwareAndFrameRate) {
    EXPECT_EQ(FirmwareVersionText(1, 23), "1.23");
    EXPECT_EQ(FirmwareVersionText(0, 0), "0.0");
    EXPECT_EQ(FirmwareVersionText(255, 5), "255.5");
    EXPECT_EQ(FrameRateText(25), "25 Hz");
    EXPECT_EQ(FrameRateText(0), "0 Hz");
}

TEST(CameraInfoText, SerialNumberReadsByte15First) {
    std::array<std::uint8_t, 16> serial{};
    for (std::uint8_t i = 0; i < serial.size(); ++i) {
        serial[i] = i;
    }
    EXPECT_EQ(SerialNumberText(serial), "0x0F0E0D0C0B0A09080706050403020100");
    EXPECT_EQ(SerialNumberText({}), "0x" + std::string(32, '0'));
    serial[15] = 0xAB;
    EXPECT_EQ(SerialNumberText(serial).substr(0, 4), "0xAB");
}

}  // namespace
}  // namespace t9l53
