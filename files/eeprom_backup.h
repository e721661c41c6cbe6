// The copy of the EEPROM taken before a file is written into it: an EEPROM-form dump in
// ${XDG_STATE_HOME:-~/.local/state}/t9l53/eeprom-backups/, named by the camera's serial number
// and the local time, so that a wrong file never costs a camera its calibration.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>

#include "dump_format.h"
#include "file_cause.h"

namespace t9l53 {

// The folder the backups go to (not created here); empty when neither XDG_STATE_HOME nor a
// home folder is known.
std::string EepromBackupFolder();

// "<serial in hexadecimal>-YYYYMMDD-HHMMSS.rgf", the serial number's bytes in the order read.
std::string EepromBackupName(std::span<const std::uint8_t> serial, const std::tm& time);

// Creates the folder if needed and writes `image` there under a name no earlier backup holds
// (a second backup within the same second gets "-2", "-3", ... before ".rgf"). `path` names
// the backup written, or on failure the file that could not be written.
FileCause SaveEepromBackup(const EepromImage& image, std::span<const std::uint8_t> serial,
                           const std::tm& time, std::string& path);

}  // namespace t9l53
