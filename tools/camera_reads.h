// The camera core's row reads with the tool's report of a failure and its exit status.
#pragma once

#include <cstdint>
#include <string_view>

#include "camera.h"
#include "camera_parameter_table.h"
#include "parameter_reads.h"
#include "register_sequences.h"

namespace t9l53 {

// Reports "Reading register 0xNN failed 0x%X" for the row and returns kExitCameraFailed.
int ReportReadFailure(const ParameterEntry& row, AccessStatus status);

// Reads the row's register into `value` and the table; on failure reports it and returns
// kExitCameraFailed, leaving the row and `value` as they were.
int ReadRow(Camera& camera, const ParameterEntry& row, std::uint8_t& value);

// Reports how a register sequence ended short (a refusal: exit status 2; another program's hold
// or a failed access: 1) with `verb` ("Reading", "Writing") and the failed register, and
// returns the exit status; kExitSuccess when it ran to its end.
int ReportSequenceFailure(const SequenceResult& result, std::string_view verb);

}  // namespace t9l53
