#include "info_text.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace t9l53 {
namespace {

constexpr std::array<std::string_view, 5> kCameraTypes = {"Unknown", "TVI 30fps", "TVI 25fps",
                                                          "AHD 30fps", "AHD 25fps"};

}  // namespace

std::string FramerateText(const CameraParameterTable& table) {
    return std::to_string(table.Value(FrameRate)) + " Hz";
}

std::string CameraTypeText(const CameraParameterTable& table) {
    const unsigned code = table.Value(CameraType);
    return std::string(code < kCameraTypes.size() ? kCameraTypes[code] : kCameraTypes[0]);
}

std::string FirmwareVersionText(const CameraParameterTable& table) {
    return std::to_string(table.Value(FirmwareMajor)) + "." +
           std::to_string(table.Value(FirmwareMinor));
}

std::string SerialNumberText(const SerialNumber& serial) {
    std::string text = "0x";
    for (auto byte = serial.rbegin(); byte != serial.rend(); ++byte) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned>(*byte));
        text += pair;
    }
    return text;
}

std::string SerialReadFailureText(AccessStatus status) {
    char text[64];
    std::snprintf(text, sizeof text, "Reading serial number failed 0x%X",
                  static_cast<unsigned>(status));
    return text;
}

}  // namespace t9l53
