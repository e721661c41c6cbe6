#include "parameter_reads.h"

namespace t9l53 {

RowRead ReadParameterRow(CameraParameterTable& table, const ParameterEntry& row) {
    std::uint8_t value = 0;
    const AccessStatus status = ReadCameraRegister(row.registerNumber, value);
    if (status != kAccessOk) {
        return {status, kUnreadValue};
    }
    table.Store(row.id, value);
    return {kAccessOk, value};
}

RowRead ReadParameterRow(CameraParameterTable& table, ParameterId id) {
    const ParameterEntry* row = table.FindById(id);
    if (row == nullptr) {
        return {kAccessFailed, kUnreadValue};
    }
    return ReadParameterRow(table, *row);
}

TableRead ReadAllParameters(CameraParameterTable& table) {
    for (const ParameterEntry& row : table.Rows()) {
        if (const RowRead read = ReadParameterRow(table, row); !read.Succeeded()) {
            return {read.status, &row};
        }
    }
    return {};
}

}  // namespace t9l53
