// Reading rows of the parameter table from the camera, with one rule for a failed read: the row
// keeps its value, and the caller learns the status and which row failed.
#pragma once

#include <cstdint>

#include "camera_link.h"
#include "camera_parameter_table.h"

namespace t9l53 {

// What a read that failed gives in place of the camera's value.
inline constexpr std::uint8_t kUnreadValue = 0xFF;

struct RowRead {
    AccessStatus status = kAccessOk;
    std::uint8_t value = kUnreadValue;  // the value read, kUnreadValue when the read failed

    bool Succeeded() const { return status == kAccessOk; }
};

// Reads the row's register; the value read is stored in the table, a failed read stores nothing.
RowRead ReadParameterRow(CameraParameterTable& table, const ParameterEntry& row);
RowRead ReadParameterRow(CameraParameterTable& table, ParameterId id);

struct TableRead {
    AccessStatus status = kAccessOk;
    const ParameterEntry* failedRow = nullptr;  // the row whose read failed (in the table)

    bool Succeeded() const { return status == kAccessOk; }
};

// Reads every row in table order into the table; stops at the first failed read (the rows from
// there on keep their values).
TableRead ReadAllParameters(CameraParameterTable& table);

}  // namespace t9l53
