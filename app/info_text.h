// The texts of the info panel, decoded from the table's identity rows and the serial number.
#pragma once

#include <cstdint>
#include <string>

#include "camera_link.h"
#include "camera_parameter_table.h"

namespace t9l53 {

std::string FramerateText(const CameraParameterTable& table);        // "25 Hz"
std::string CameraTypeText(const CameraParameterTable& table);       // "TVI 25fps", "Unknown"
std::string FirmwareVersionText(const CameraParameterTable& table);  // "1.23"
// "0x" and the 16 bytes from byte 15 down to byte 0.
std::string SerialNumberText(const SerialNumber& serial);
// The tooltip of a serial number that could not be read.
std::string SerialReadFailureText(AccessStatus status);

}  // namespace t9l53
