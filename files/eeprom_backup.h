// The copy of the EEPROM taken before a file is written into it: an EEPROM-form dump in
// ${XDG_STATE_HOME:-~/.local/state}/t9l53/eeprom-backups/, named by the camera's serial number
// and the local time, so that a wrong file never costs a camera its calibration.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "dump_format.h"
#include "file_cause.h"

namespace t9l53 {

// The folder the backups go to (not created here); empty when neither XDG_STATE_HOME nor a
// home folder is known.
std::string EepromBackupFolder();

// "<serial>-YYYYMMDD-HHMMSS.rgf", the serial number as the window and t9l53ctl info show it
// ("0x3130...", SerialNumberText).
std::string EepromBackupName(const std::string& shownSerial, const std::tm& time);

// One backup found in the folder.
struct EepromBackupEntry {
    std::string serial;  // as shown ("0x3130..."), also for names from before the shown form
    std::string time;    // "YYYY-MM-DD HH:MM:SS", local time
    std::string path;
};
// The backups in EepromBackupFolder, those of `firstSerial` (shown form) first, then by serial,
// each camera's newest first. Files of other names are left out.
std::vector<EepromBackupEntry> ListEepromBackups(const std::string& firstSerial = {});

// Creates the folder if needed and writes `image` there, readable by the user alone, under a name
// no earlier backup holds (a second backup within the same second gets "-2", "-3", ... before
// ".rgf"). `path` names the backup written, or on failure the file that could not be written.
FileCause SaveEepromBackup(const EepromImage& image, const std::string& shownSerial,
                           const std::tm& time, std::string& path);

}  // namespace t9l53
