#include "info_text.h"

#include <cstdio>

namespace t9l53 {

std::string FramerateText(const CameraParameterTable& table) {
    return FrameRateText(table.Value(FrameRate));
}

std::string CameraTypeText(const CameraParameterTable& table) {
    return std::string(CameraTypeText(table.Value(CameraType)));
}

std::string FirmwareVersionText(const CameraParameterTable& table) {
    return FirmwareVersionText(table.Value(FirmwareMajor), table.Value(FirmwareMinor));
}

std::string SerialReadFailureText(AccessStatus status) {
    char text[64];
    std::snprintf(text, sizeof text, "Reading serial number failed 0x%X",
                  static_cast<unsigned>(status));
    return text;
}

}  // namespace t9l53
