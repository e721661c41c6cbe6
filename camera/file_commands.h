// The three commands that move camera contents between the camera and dump files: save the
// EEPROM, write a file into the EEPROM, save the control registers. Each reports its failures
// to the user through ShowMessage (owned by `owner`) and returns what happened, so that the
// window and the command-line tool share one sequence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "camera.h"
#include "camera_link.h"
#include "camera_parameter_table.h"
#include "dump_format.h"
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
    BackupFailed,         // the backup could not be saved; nothing was written
    VerifyFailed,         // the EEPROM read back differs from the file
    RegisterFormRefused,  // a register-form file was not to be written into the EEPROM
    Interrupted,          // the EEPROM write was asked to stop; the chunks before are written
    AdapterBusy,          // another program holds the adapter; nothing was done
};

// The step of an EEPROM write under way when it was asked to stop.
enum class EepromWriteStep {
    Backup,    // nothing was written
    Write,     // `chunksWritten` chunks were written
    ReadBack,  // every chunk was written; `chunksReadBack` were read back, none compared
};

struct FileCommandResult {
    FileCommandOutcome outcome = FileCommandOutcome::Done;
    AccessStatus status = kAccessOk;  // the failed access
    int failedChunk = -1;             // EEPROM chunk whose access failed
    unsigned fileError = 0;           // cause code of a file that could not be opened
    int failedReads = 0;              // register reads that failed while saving (0xFF saved)
    std::vector<std::uint8_t> failedRegisters;  // the registers of those reads
    bool keptExistingFile = false;              // reads failed, so the file there was not replaced
    int chunksWritten = 0;  // EEPROM chunks written before the write stopped or ended
    EepromWriteStep stoppedIn = EepromWriteStep::Write;  // for Interrupted
    int chunksReadBack = 0;                              // for Interrupted in the read-back
    std::string backupPath;                              // the EEPROM backup saved before writing
    std::string statusText;  // one line for the window's status line; empty: nothing new

    bool Succeeded() const { return outcome == FileCommandOutcome::Done; }
};

// Reads all 64 chunks into `image`, stopping at the first failed read (its index in
// `failedChunk`). The caller holds the adapter.
AccessStatus ReadEepromImage(LinkState& link, EepromImage& image, int& failedChunk);

// Reads the whole EEPROM, then writes it as an EEPROM-form dump to `path`. A failed read leaves
// any existing file untouched and shows "Reading EEPROM failed 0x%X".
FileCommandResult SaveEepromToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                   const ProgressFunction& progress = {});

// What to do with a register-form file, which holds page 0 only: the reader gives zeros for
// pages 1 to 3, and writing those erases the camera's calibration.
enum class RegisterFormChoice {
    Ask,     // ask the user (RegisterFormQuestion), No preselected
    Refuse,  // refuse without asking (the caller reports it)
    Write,   // the caller was told explicitly to write it
};

// The steps around an EEPROM write; production lines that keep their own records may skip them.
struct EepromWriteSteps {
    bool backup = true;  // read and save the EEPROM's contents before the first chunk is written
    bool verify = true;  // read the EEPROM back after the last chunk and compare
    RegisterFormChoice registerForm = RegisterFormChoice::Ask;
    // Told the backup's path once it is saved, before the first chunk is written.
    std::function<void(const std::string& backupPath)> backupSaved;
    // Asked before the first chunk is written and after each chunk read or written; true
    // stops the sequence there: a stop during the backup writes nothing, one during the
    // read-back leaves the write unverified.
    std::function<bool()> stopRequested;
};

// "FILE holds register values for page 0 only. ... Write it anyway?"
std::string RegisterFormQuestion(const std::string& path);

// Reads the dump at `path`, refuses it ("message 2", nothing written) unless it holds a dump,
// asks before a register-form file (EepromWriteSteps::registerForm), saves a backup of the
// EEPROM (EepromBackupFolder), writes the image chunk by chunk with a pause after each,
// stopping at the first failed write ("error : %x") or when asked to stop, and reads it back
// to compare. The adapter is held for the whole sequence. Progress counts the chunks of all
// three steps.
FileCommandResult WriteFileToEeprom(Camera& camera, MessageOwner owner, const std::string& path,
                                    const ProgressFunction& progress = {},
                                    EepromWriteSteps steps = {});

// Reads registers 0x00 to 0xFF, each that has a row in the camera's table (storing what was
// read), then
// writes them as a register-form dump. Registers without a row repeat the value before them; a
// failed read gives 0xFF. With a failed read an existing file is never replaced: a message
// names the file and the failed registers. A new file is written and the failures counted.
FileCommandResult SaveRegistersToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                      const ProgressFunction& progress = {});

}  // namespace t9l53
