/*
 * Turns raw camera information bytes into display text, with no state kept between calls.
 */
#include "camera_info_text.h"

#include <cstdio>

namespace t9l53 {
namespace {

constexpr std::array<std::string_view, 5> kCameraTypeTexts = {"Unknown", "TVI 30fps", "TVI 25fps",
                                                              "AHD 30fps", "AHD 25fps"};

}  // namespace

// A code past the table's end, 5 or more, gives "Unknown", the same text as code 0.
std::string_view CameraTypeText(std::uint8_t code) {
    return code < kCameraTypeTexts.size() ? kCameraTypeTexts[code] : kCameraTypeTexts[0];
}

std::string FirmwareVersionText(std::uint8_t major, std::uint8_t minor) {
    return std::to_string(major) + "." + std::to_string(minor);
}

std::string FrameRateText(std::uint8_t hertz) {
    return std::to_string(hertz) + " Hz";
}

// Written from the last byte to the first, so serial[15] supplies the first two digits; leading
// zeros stay, and the text is always 34 characters long.
std::string SerialNumberText(const std::array<std::uint8_t, 16>& serial) {
    std::string text = "0x";
    for (auto byte = serial.rbegin(); byte != serial.rend(); ++byte) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", *byte);
        text += digits;
    }
    return text;
}

}  // namespace t9l53
