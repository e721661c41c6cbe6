// The camera core's row reads with the tool's report of a failure and its exit status.
#pragma once

#include <cstdint>

#include "camera.h"
#include "camera_parameter_table.h"
#include "parameter_reads.h"

namespace t9l53 {

// Reports "Reading register 0xNN failed 0x%X" for the row and returns kExitCameraFailed.
int ReportReadFailure(const ParameterEntry& row, AccessStatus status);

// Reads the row's register into `value` and the table; on failure reports it and returns
// kExitCameraFailed, leaving the row and `value` as they were.
int ReadRow(Camera& camera, const ParameterEntry& row, std::uint8_t& value);

// Reads every row in table order; stops at the first failure (reported).
int ReadAllRows(Camera& camera);

}  // namespace t9l53
