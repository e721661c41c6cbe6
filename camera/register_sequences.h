// The register sequences every front end runs the same way: loading a register file, reading
// the camera's identity, the probe before a save, reading any register by number, and the
// guarded write of one row. Each holds the adapter for its whole length, so that another
// program's accesses cannot come between its steps; what a front end adds is its words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "camera.h"
#include "camera_link.h"
#include "camera_parameter_table.h"
#include "file_commands.h"
#include "maintenance_sequence.h"
#include "parameter_reads.h"

namespace t9l53 {

// How a sequence that holds the adapter ended, before the front end puts it into words.
enum class SequenceOutcome {
    Done,
    Refused,       // the input was refused before any access; nothing was written
    AdapterBusy,   // another program held the adapter; nothing was done
    AccessFailed,  // the access to `failedRow` (or the serial number, with no row) failed
};

struct SequenceResult {
    SequenceOutcome outcome = SequenceOutcome::Done;
    std::string refusal;   // Refused: the reason, naming the file or row
    std::size_t line = 0;  // Refused: the file's first offending line (from 1), 0 for none
    long busyHolder = 0;   // AdapterBusy: the other program (0 unknown)
    AccessStatus status = kAccessOk;            // AccessFailed: the failed access
    const ParameterEntry* failedRow = nullptr;  // AccessFailed: its row (null: serial number)
    bool ranAsCommand = false;  // a write run as a maintenance command; its observer was told

    bool Succeeded() const { return outcome == SequenceOutcome::Done; }
};

struct RegisterLoad : SequenceResult {
    // The rows written, in table order, with the values written.
    std::vector<std::pair<const ParameterEntry*, std::uint8_t>> written;
};

// Checks the register file at `path` (CheckRegisterFile: nothing is written for a refused
// file), then writes its value into every loadable row in table order, stopping at the first
// failed write. Progress counts the rows written out of the loadable rows.
RegisterLoad LoadRegisterFile(Camera& camera, const std::string& path,
                              const ProgressFunction& progress = {});

// What the info panel and `t9l53ctl info` show of the camera.
struct IdentityRead : SequenceResult {
    std::uint8_t firmwareMajor = 0;
    std::uint8_t firmwareMinor = 0;
    std::uint8_t cameraType = 0;
    std::uint8_t frameRate = 0;
    SerialNumber serial{};
};

// The four identity rows into the table, then the serial number; stops at the first failure.
IdentityRead ReadCameraIdentity(Camera& camera);

// Reads the firmware row: a camera that does not answer at all would give a register file of
// 0xFF, so a save asks first. Holds the adapter only for its read; a caller that saves next
// holds it around both.
SequenceResult ProbeBeforeSave(Camera& camera);

// The probe, then SaveRegistersToFile, under one hold. `probe` tells how the probe ended; when
// it failed the file is not touched and the result is that of an unread camera.
FileCommandResult SaveRegistersProbed(Camera& camera, MessageOwner owner, const std::string& path,
                                      SequenceResult& probe, const ProgressFunction& progress = {});

// Any register 0x00 to 0xFF: a register with a row is read as that row (the value kept in the
// table); one without a row is read as it is.
RowRead ReadRegisterByNumber(Camera& camera, std::uint8_t registerNumber);

// Why writing `row` needs the caller to say force, as "NAME (0xNN) is ...": the command register
// (given only with its waits, as a maintenance command) and the identity rows. Nothing for the
// other rows.
std::optional<std::string> ForcedWriteReason(const ParameterEntry& row);

// Writes `value` into `row` unless it is a row ForcedWriteReason names and `force` is false
// (Refused, with ForcedWriteReason's words), or the value does not fit the row (Refused,
// RefuseValue's words). A forced write of a maintenance command's code into the command register
// runs that command as a maintenance command (its waits and re-read, `observer` told as there), so
// a reboot is waited for; any other value is written as it is.
SequenceResult WriteRowGuarded(Camera& camera, const ParameterEntry& row, std::uint32_t value,
                               bool force, MaintenanceObserver& observer);

}  // namespace t9l53
