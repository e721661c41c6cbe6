#include "parameter_reads.h"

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

TableRead ReadAllParameters(Camera& camera) {
    for (const ParameterEntry& row : camera.Table().Rows()) {
        if (const RowRead read = ReadParameterRow(camera, row); !read.Succeeded()) {
            return {read.status, &row};
        }
    }
    return {};
}

}  // namespace t9l53
