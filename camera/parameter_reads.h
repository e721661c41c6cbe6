// Reading rows of the parameter table from the camera, with one rule for a failed read: the row
// keeps its value, and the caller learns the status and which row failed.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// Reads rows for a sequence that writes what it derives from them (Push to White's gains, the
// matrix table's mode): a failed read ends the reads, so that nothing is derived from a value
// the camera did not give.
struct SequenceReads {
    TableRead failure;  // the failed read, if any
    std::vector<std::uint8_t>
        values;              // the values read, in the order asked; all of them on success
    std::string statusText;  // on failure: "SEQUENCE stopped: reading register ..."

    bool Succeeded() const { return failure.Succeeded(); }
};
SequenceReads ReadRowsForSequence(CameraParameterTable& table, std::span<const ParameterId> ids,
                                  std::string_view sequence);

// Reads every row in table order into the table; stops at the first failed read (the rows from
// there on keep their values).
TableRead ReadAllParameters(CameraParameterTable& table);

}  // namespace t9l53
