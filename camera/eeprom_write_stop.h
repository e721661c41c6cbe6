// What an EEPROM write that a signal asked to stop (or a cable pull cut) had done, in the words
// every front end uses: how many chunks are written and read back, and where the contents before
// the write are.
#pragma once

#include <string>

#include "file_commands.h"

namespace t9l53 {

// "the contents before the write are in PATH", or "no backup was saved".
std::string BackupWords(const std::string& backupPath);

// For an Interrupted write: "EEPROM write interrupted: 20 of 64 chunks written; ...".
std::string InterruptedWriteText(const FileCommandResult& result);

// For a write whose chunk failed because the adapter went away (a cable pull): "EEPROM write cut
// by the adapter's unplug: 20 of 64 chunks written; the contents before the write are in PATH".
std::string UnpluggedWriteText(const FileCommandResult& result);

// For a write that had nothing left to stop when the signal came (it ran to its end).
std::string CompleteWhenStoppedText(const FileCommandResult& result, bool verified);

}  // namespace t9l53
