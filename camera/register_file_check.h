// What load-registers accepts: a register-form dump whose every value for a row with a control
// fits that row. Shared by t9l53ctl and the Python module, so both refuse the same files.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "camera_parameter_table.h"
#include "dump_format.h"

namespace t9l53 {

struct RegisterFileRefusal {
    std::string text;      // the message, naming the file
    std::size_t line = 0;  // the first offending line (from 1); 0 for the file as a whole
};

// Reads the file at `path` into `image`; the refusal when it cannot be read, holds no dump,
// holds an EEPROM dump or a value above its row's maximum (nothing may be written then).
std::optional<RegisterFileRefusal> CheckRegisterFile(const CameraParameterTable& table,
                                                     const std::string& path, EepromImage& image);

}  // namespace t9l53
