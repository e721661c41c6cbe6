#include "camera_reads.h"

#include "camera_link.h"
#include "number_arguments.h"
#include "tool_messages.h"

namespace t9l53 {

int ReadRow(CameraParameterTable& table, const ParameterEntry& row, std::uint8_t& value) {
    std::uint8_t read = row.value;
    const AccessStatus status = ReadCameraRegister(row.registerNumber, read);
    if (status != kAccessOk) {
        return ReportCameraFailure("Reading register " + HexByte(row.registerNumber), status);
    }
    table.Store(row.id, read);
    value = read;
    return kExitSuccess;
}

int ReadAllRows(CameraParameterTable& table) {
    for (const ParameterEntry& row : table.Rows()) {
        std::uint8_t value = 0;
        if (const int status = ReadRow(table, row, value); status != kExitSuccess) {
            return status;
        }
    }
    return kExitSuccess;
}

}  // namespace t9l53
