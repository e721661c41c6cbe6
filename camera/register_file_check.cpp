#include "register_file_check.h"

#include "dump_check.h"
#include "file_cause.h"
#include "number_arguments.h"
#include "register_dump_file.h"

namespace t9l53 {

std::optional<RegisterFileRefusal> CheckRegisterFile(const CameraParameterTable& table,
                                                     const std::string& path, EepromImage& image) {
    DumpCheckResult check;
    const FileCause cause = ReadCheckedDumpFile(path, image, check);
    if (cause != FileCause::None) {
        return RegisterFileRefusal{CantOpenFileText(path, CauseCode(cause))};
    }
    if (!check.Accepted()) {
        return RegisterFileRefusal{DumpRefusalText(path, check), check.line};
    }
    // A register file has 16 data lines; more mean an EEPROM file, whose bytes are no registers.
    if (check.form != DumpForm::Register) {
        return RegisterFileRefusal{
            path + " holds more than 256 values: not a register file (an EEPROM file?)"};
    }
    for (const ParameterEntry& row : table.Rows()) {
        if (!IsLoadableRow(row.id)) {
            continue;
        }
        if (const auto refusal = RefuseValue(row, image[row.registerNumber])) {
            return RegisterFileRefusal{path + ": " + *refusal + "; nothing written"};
        }
    }
    return std::nullopt;
}

}  // namespace t9l53
