// Reading rows of the parameter table from the camera, reporting the first failure.
#pragma once

#include <cstdint>

#include "camera_parameter_table.h"

namespace t9l53 {

// Reads the row's register into `value` and the table; on failure reports it and returns
// kExitCameraFailed, leaving the row as it was.
int ReadRow(CameraParameterTable& table, const ParameterEntry& row, std::uint8_t& value);

// Reads every row in table order; stops at the first failure (reported).
int ReadAllRows(CameraParameterTable& table);

}  // namespace t9l53
