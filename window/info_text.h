// The texts of the info panel, read from the table's identity rows. The texts themselves are
// the camera's identity texts shared with the command-line tool.
#pragma once

#include <cstdint>
#include <string>

#include "camera_info_text.h"
#include "camera_link.h"
#include "camera_parameter_table.h"

namespace t9l53 {

std::string FramerateText(const CameraParameterTable& table);        // "25 Hz"
std::string CameraTypeText(const CameraParameterTable& table);       // "TVI 25fps", "Unknown"
std::string FirmwareVersionText(const CameraParameterTable& table);  // "1.23"
// The tooltip of a serial number that could not be read.
std::string SerialReadFailureText(AccessStatus status);

}  // namespace t9l53
