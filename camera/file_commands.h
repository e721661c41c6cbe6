// The three commands that move camera contents between the camera and dump files: save the
// EEPROM, write a file into the EEPROM, save the control registers. Each reports its failures
// to the user through ShowMessage (owned by `owner`) and returns what happened, so that the
// window and the command-line tool share one sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "camera.h"
#include "camera_link.h"
#include "camera_parameter_table.h"
#include "seams.h"

namespace t9l53 {

// The EEPROM is moved in 64 chunks of 16 bytes: four pages (page bytes 0xA0, 0xA2, 0xA4, 0xA6),
// sixteen offsets each, in image order.
inline constexpr int kEepromChunkCount = 64;
inline constexpr std::size_t kEepromChunkBytes = 16;
inline constexpr unsigned kEepromWritePauseMs = 10;
inline constexpr int kRegisterCount = 256;

struct EepromChunkAddress {
    std::uint8_t page;
    std::uint8_t offset;
    std::size_t imageOffset;
};
EepromChunkAddress EepromChunkAt(int index);

// Called after each chunk or register handled: how many are done out of how many.
using ProgressFunction = std::function<void(int done, int total)>;

enum class FileCommandOutcome {
    Done,
    FileFailed,   // the file could not be created or opened
    FileRefused,  // the file holds no dump; nothing was written
    CameraReadFailed,
    CameraWriteFailed,
    BackupFailed,  // the backup could not be saved; nothing was written
    VerifyFailed,  // the EEPROM read back differs from the file
};

struct FileCommandResult {
    FileCommandOutcome outcome = FileCommandOutcome::Done;
    AccessStatus status = kAccessOk;  // the failed access
    int failedChunk = -1;             // EEPROM chunk whose access failed
    unsigned fileError = 0;           // cause code of a file that could not be opened
    int failedReads = 0;              // register reads that failed while saving (0xFF saved)
    std::string backupPath;           // the EEPROM backup saved before writing

    bool Succeeded() const { return outcome == FileCommandOutcome::Done; }
};

// Reads the whole EEPROM, then writes it as an EEPROM-form dump to `path`. A failed read leaves
// any existing file untouched and shows "Reading EEPROM failed 0x%X".
FileCommandResult SaveEepromToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                   const ProgressFunction& progress = {});

// The steps around an EEPROM write; production lines that keep their own records may skip them.
struct EepromWriteSteps {
    bool backup = true;  // read and save the EEPROM's contents before the first chunk is written
    bool verify = true;  // read the EEPROM back after the last chunk and compare
};

// Reads the dump at `path`, refuses it ("message 2", nothing written) unless it holds a dump,
// saves a backup of the EEPROM (EepromBackupFolder), writes the image chunk by chunk with a
// pause after each, stopping at the first failed write ("error : %x"), and reads it back to
// compare. Progress counts the chunks of all three steps.
FileCommandResult WriteFileToEeprom(Camera& camera, MessageOwner owner, const std::string& path,
                                    const ProgressFunction& progress = {},
                                    EepromWriteSteps steps = {});

// Writes a register-form dump of registers 0x00 to 0xFF, reading each register that has a row
// in the camera's table as its line is written (and storing what was read). Registers without a row
// repeat the value before them; a failed read gives 0xFF. Read failures are not shown, only
// counted.
FileCommandResult SaveRegistersToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                      const ProgressFunction& progress = {});

}  // namespace t9l53
