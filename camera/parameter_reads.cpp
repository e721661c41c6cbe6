#include "parameter_reads.h"

#include <cstdio>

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

SequenceReads ReadRowsForSequence(CameraParameterTable& table, std::span<const ParameterId> ids,
                                  std::string_view sequence) {
    SequenceReads reads;
    for (const ParameterId id : ids) {
        const RowRead read = ReadParameterRow(table, id);
        if (!read.Succeeded()) {
            reads.failure = {read.status, table.FindById(id)};
            char text[96];
            std::snprintf(
                text, sizeof text, ": reading register 0x%02X failed 0x%X; nothing written",
                reads.failure.failedRow != nullptr ? reads.failure.failedRow->registerNumber : 0U,
                static_cast<unsigned>(read.status));
            reads.statusText = std::string(sequence) + " stopped" + text;
            return reads;
        }
        reads.values.push_back(read.value);
    }
    return reads;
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
