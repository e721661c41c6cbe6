#include "eeprom_write_stop.h"

namespace t9l53 {

std::string BackupWords(const std::string& backupPath) {
    return backupPath.empty() ? std::string("no backup was saved")
                              : "the contents before the write are in " + backupPath;
}

std::string InterruptedWriteText(const FileCommandResult& result) {
    const std::string ofAll = " of " + std::to_string(kEepromChunkCount) + " chunks ";
    switch (result.stoppedIn) {
        case EepromWriteStep::Backup:
            return "EEPROM write interrupted while the backup was read: nothing written, the "
                   "EEPROM is unchanged";
        case EepromWriteStep::Write:
            break;
        case EepromWriteStep::ReadBack:
            return "EEPROM write interrupted in the read-back: " +
                   std::to_string(result.chunksWritten) + ofAll + "written, " +
                   std::to_string(result.chunksReadBack) + ofAll + "read back, not verified; " +
                   BackupWords(result.backupPath);
    }
    return "EEPROM write interrupted: " + std::to_string(result.chunksWritten) + ofAll +
           "written; " + BackupWords(result.backupPath);
}

std::string UnpluggedWriteText(const FileCommandResult& result) {
    return "EEPROM write cut by the adapter's unplug: " + std::to_string(result.chunksWritten) +
           " of " + std::to_string(kEepromChunkCount) + " chunks written; " +
           BackupWords(result.backupPath);
}

std::string CompleteWhenStoppedText(const FileCommandResult& result, bool verified) {
    return "EEPROM write complete" + std::string(verified ? " and verified" : "") +
           " when the stop came; " + BackupWords(result.backupPath);
}

}  // namespace t9l53
