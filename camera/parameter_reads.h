// Reading and writing rows of the parameter table on the camera. A failed read keeps the row's
// value, and the caller learns the status and which row failed; a write stores the value in the
// row first, so that the row holds what was meant even when the camera did not take it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "camera.h"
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
RowRead ReadParameterRow(Camera& camera, const ParameterEntry& row);
RowRead ReadParameterRow(Camera& camera, ParameterId id);

// Stores `value` in the row, then writes it to the row's register. Returns the write's status
// (kAccessFailed for an identifier without a row, which writes nothing).
AccessStatus WriteParameterRow(Camera& camera, const ParameterEntry& row, std::uint8_t value);
AccessStatus WriteParameterRow(Camera& camera, std::uint32_t id, std::uint8_t value);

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
SequenceReads ReadRowsForSequence(Camera& camera, std::span<const ParameterId> ids,
                                  std::string_view sequence);

// Reads every row in table order into the table; stops at the first failed read (the rows from
// there on keep their values).
TableRead ReadAllParameters(Camera& camera);

}  // namespace t9l53
