#include "camera_reads.h"

#include "number_arguments.h"
#include "tool_messages.h"

namespace t9l53 {

int ReportReadFailure(const ParameterEntry& row, AccessStatus status) {
    return ReportCameraFailure("Reading register " + HexByte(row.registerNumber), status);
}

int ReadRow(Camera& camera, const ParameterEntry& row, std::uint8_t& value) {
    const RowRead read = ReadParameterRow(camera, row);
    if (!read.Succeeded()) {
        return ReportReadFailure(row, read.status);
    }
    value = read.value;
    return kExitSuccess;
}

int ReadAllRows(Camera& camera) {
    const TableRead read = ReadAllParameters(camera);
    return read.Succeeded() ? kExitSuccess : ReportReadFailure(*read.failedRow, read.status);
}

}  // namespace t9l53
