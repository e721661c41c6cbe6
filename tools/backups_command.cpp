#include <cstdio>

#include "camera_info_text.h"
#include "camera.h"
#include "camera_link.h"
#include "eeprom_backup.h"
#include "output_format.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

int ListBackups(Camera& camera) {
    // The connected camera's backups come first; without a camera the list is still shown.
    SerialNumber serial{};
    const std::string connected = ReadSerialNumber(camera.Link(), serial) == kAccessOk
                                      ? SerialNumberText(serial)
                                      : std::string();
    const std::vector<EepromBackupEntry> backups = ListEepromBackups(connected);
    if (backups.empty()) {
        Report("no EEPROM backups in " + EepromBackupFolder());
        return kExitSuccess;
    }
    TextTable table = {{"Serial", "Time", "Path"}};
    for (const EepromBackupEntry& backup : backups) {
        table.push_back({backup.serial, backup.time, backup.path});
    }
    std::fputs(FormatAlignedTable(table).c_str(), ResultStream());
    return kExitSuccess;
}

}  // namespace

Subcommand AddBackupsCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "backups",
        "List the EEPROM backups that write-eeprom saved (serial number as info shows it, time, "
        "path), the connected camera's first; restore one with write-eeprom PATH");
    return {command, [](Camera& camera) { return ListBackups(camera); }, true};
}

}  // namespace t9l53
