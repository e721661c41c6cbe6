// The camera against a dump file: a register file (the rows a control sets, as load-registers
// writes them) or an EEPROM dump (all 1024 bytes), told apart by the file's form. Reads only;
// the adapter is held for the whole comparison.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "camera.h"
#include "camera_link.h"
#include "dump_check.h"

namespace t9l53 {

// One place where the camera and the file differ: a register (register form) or an EEPROM
// byte (EEPROM form, `where` from 0x000 to 0x3FF).
struct CompareDifference {
    unsigned where = 0;
    std::string name;  // the row's name, or "page 0xA2 byte 0x15"
    std::uint8_t cameraValue = 0;
    std::uint8_t fileValue = 0;
};

enum class CompareOutcome {
    Same,
    Different,
    FileFailed,        // the file could not be opened or read (`fileError`)
    FileRefused,       // the file holds no dump (`refusal`)
    CameraReadFailed,  // `status`, at `failedAt` (register or chunk)
    AdapterBusy,       // another program holds the adapter (`busyHolder`)
};

struct CompareResult {
    CompareOutcome outcome = CompareOutcome::Same;
    DumpForm form = DumpForm::None;
    std::vector<CompareDifference> differences;  // in register or address order
    std::size_t compared = 0;                    // registers or bytes compared
    unsigned fileError = 0;                      // FileCause of a file that could not be read
    std::string refusal;                         // why a refused file holds no dump, naming it
    std::size_t refusedLine = 0;                 // the refused file's first bad line, from 1
    AccessStatus status = kAccessOk;
    unsigned failedAt = 0;  // the register, or the EEPROM chunk (0 to 63), whose read failed
    long busyHolder = 0;
};

// Reads the file, then the camera (the table's rows it compares are refreshed on the way).
CompareResult CompareCameraWithFile(Camera& camera, const std::string& path);

// The read that failed (CameraReadFailed): "Reading register 0x31", "Reading EEPROM chunk 5".
std::string FailedCompareReadText(const CompareResult& result);

// Whether a form compares registers (true) or EEPROM bytes.
inline bool ComparesRegisters(DumpForm form) {
    return form == DumpForm::Register;
}

}  // namespace t9l53
