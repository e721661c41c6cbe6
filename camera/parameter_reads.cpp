#include "parameter_reads.h"

#include <cstdio>

namespace t9l53 {

RowRead ReadParameterRow(Camera& camera, const ParameterEntry& row) {
    std::uint8_t value = 0;
    const AccessStatus status = ReadCameraRegister(camera.Link(), row.registerNumber, value);
    if (status != kAccessOk) {
        return {status, kUnreadValue};
    }
    camera.Table().Store(row.id, value);
    return {kAccessOk, value};
}

RowRead ReadParameterRow(Camera& camera, ParameterId id) {
    const ParameterEntry* row = camera.Table().FindById(id);
    if (row == nullptr) {
        return {kAccessFailed, kUnreadValue};
    }
    return ReadParameterRow(camera, *row);
}

AccessStatus WriteParameterRow(Camera& camera, const ParameterEntry& row, std::uint8_t value) {
    camera.Table().Store(row.id, value);
    return WriteCameraRegister(camera.Link(), row.registerNumber, value);
}

AccessStatus WriteParameterRow(Camera& camera, std::uint32_t id, std::uint8_t value) {
    const ParameterEntry* row = camera.Table().FindById(id);
    if (row == nullptr) {
        return kAccessFailed;
    }
    return WriteParameterRow(camera, *row, value);
}

SequenceReads ReadRowsForSequence(Camera& camera, std::span<const ParameterId> ids,
                                  std::string_view sequence) {
    SequenceReads reads;
    for (const ParameterId id : ids) {
        const RowRead read = ReadParameterRow(camera, id);
        if (!read.Succeeded()) {
            reads.failure = {read.status, camera.Table().FindById(id)};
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

TableRead ReadAllParameters(Camera& camera) {
    for (const ParameterEntry& row : camera.Table().Rows()) {
        if (const RowRead read = ReadParameterRow(camera, row); !read.Succeeded()) {
            return {read.status, &row};
        }
    }
    return {};
}

}  // namespace t9l53
