#include "file_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "access_cause.h"
#include "camera_info_text.h"
#include "eeprom_backup.h"
#include "file_cause.h"
#include "file_system.h"
#include "link_state.h"
#include "parameter_reads.h"
#include "register_dump_file.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kFirstEepromPage = 0xA0;
constexpr int kChunksPerPage = 16;
constexpr std::uint8_t kFailedRegisterValue = 0xFF;
constexpr const char* kFileCaption = "message";
constexpr const char* kWriteCaption = "message 2";

std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

FileCommandResult FileFailure(MessageOwner owner, const std::string& path, FileCause cause,
                              FileCommandOutcome outcome = FileCommandOutcome::FileFailed) {
    const auto code = static_cast<unsigned>(cause);
    ShowMessage(owner, CantOpenFileText(path, code), kFileCaption);
    FileCommandResult result;
    result.outcome = outcome;
    result.fileError = code;
    return result;
}

FileCommandResult ChunkFailure(FileCommandOutcome outcome, AccessStatus status, int chunk) {
    FileCommandResult result;
    result.outcome = outcome;
    result.status = status;
    result.failedChunk = chunk;
    return result;
}

constexpr std::size_t kNamedFailedRegisters = 16;

// "N register reads failed (0x0A, 0x0B)"; a long list ends in "and N more".
std::string FailedReadsText(const std::vector<std::uint8_t>& registers) {
    std::string list;
    for (std::size_t index = 0; index < registers.size(); ++index) {
        if (index == kNamedFailedRegisters) {
            list += " and " + std::to_string(registers.size() - index) + " more";
            break;
        }
        list += (list.empty() ? "" : ", ") + Format("0x%02X", registers[index]);
    }
    return std::to_string(registers.size()) + " register read" +
           (registers.size() == 1 ? "" : "s") + " failed (" + list + ")";
}

std::string KeptFileText(const std::string& path, const std::vector<std::uint8_t>& registers) {
    return "Saving registers failed: " + FailedReadsText(registers) + ". " + path +
           " was not replaced and keeps its earlier contents.";
}

// Another program holds the adapter: nothing of the sequence was done.
FileCommandResult BusyFailure(MessageOwner owner, const AdapterHold& hold, const char* caption) {
    const std::string text =
        WithNextStep(AdapterInUseText(hold.BusyHolder()), CauseKind::AdapterBusy);
    ShowMessage(owner, text, caption);
    FileCommandResult result;
    result.outcome = FileCommandOutcome::AdapterBusy;
    result.status = kAccessFailed;
    result.statusText = text;
    return result;
}

void Report(const ProgressFunction& progress, int done, int total) {
    if (progress) {
        progress(done, total);
    }
}

// Progress over several passes of 64 chunks, counted as one run.
struct ChunkProgress {
    const ProgressFunction& progress;
    int passes = 1;
    int pass = 0;

    void Done(int index) const {
        Report(progress, pass * kEepromChunkCount + index + 1, passes * kEepromChunkCount);
    }
};

struct EepromRead {
    AccessStatus status = kAccessOk;
    int failedChunk = -1;
    int stoppedAfter = -1;  // chunks read when asked to stop; -1: not stopped

    bool Stopped() const { return stoppedAfter >= 0; }
};

bool StopAsked(const std::function<bool()>& stopRequested) {
    return stopRequested && stopRequested();
}

// All 64 chunks in order, each into its place, with no pause between reads; stops at the
// first failed read, or after a chunk when asked to stop while chunks remain.
EepromRead ReadWholeEeprom(LinkState& link, EepromImage& image, const ChunkProgress& progress,
                           const std::function<bool()>& stopRequested = {}) {
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        const AccessStatus status = ReadEepromPage(link, address.page, address.offset, chunk);
        if (status != kAccessOk) {
            return {status, index, -1};
        }
        std::copy(chunk.begin(), chunk.end(), image.begin() + address.imageOffset);
        progress.Done(index);
        if (index + 1 < kEepromChunkCount && StopAsked(stopRequested)) {
            return {kAccessOk, -1, index + 1};
        }
    }
    return {};
}

// An EEPROM write asked to stop: what it had done by then.
FileCommandResult Stopped(EepromWriteStep step, int written, int readBack = 0) {
    FileCommandResult stopped;
    stopped.outcome = FileCommandOutcome::Interrupted;
    stopped.stoppedIn = step;
    stopped.chunksWritten = written;
    stopped.chunksReadBack = readBack;
    switch (step) {
        case EepromWriteStep::Backup:
            stopped.statusText = "EEPROM write stopped while the backup was read; nothing written";
            break;
        case EepromWriteStep::Write:
            stopped.statusText = "EEPROM write stopped after " + std::to_string(written) + " of " +
                                 std::to_string(kEepromChunkCount) + " chunks";
            break;
        case EepromWriteStep::ReadBack:
            stopped.statusText =
                "EEPROM write stopped in the read-back: all chunks written, not verified";
            break;
    }
    return stopped;
}

// Whether a failed access found no adapter to talk to (unplugged, missing), rather than a camera
// that did not answer: the reads after it cannot succeed.
bool AdapterGone(const LinkState& link, AccessStatus status) {
    return IsAdapterCause(ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind);
}

FileCommandResult ReadFailure(LinkState& link, MessageOwner owner, const char* caption,
                              const EepromRead& read) {
    const EepromChunkAddress chunk = EepromChunkAt(read.failedChunk);
    ShowMessage(owner,
                link.WithLastCause(
                    Format("Reading EEPROM failed 0x%X", static_cast<unsigned>(read.status))) +
                    Format("\nThe read stopped at chunk %d (page 0x%02X, offset 0x%02X).",
                           read.failedChunk, chunk.page, chunk.offset),
                caption);
    return ChunkFailure(FileCommandOutcome::CameraReadFailed, read.status, read.failedChunk);
}

// The EEPROM as it is now, saved where the user can find it again.
FileCommandResult BackUpEeprom(LinkState& link, MessageOwner owner, const ChunkProgress& progress,
                               const std::function<bool()>& stopRequested) {
    SerialNumber serial{};
    if (const AccessStatus status = ReadSerialNumber(link, serial); status != kAccessOk) {
        ShowMessage(owner,
                    link.WithLastCause(Format("Reading serial number failed 0x%X",
                                              static_cast<unsigned>(status))) +
                        "\nNothing was written to the EEPROM.",
                    kWriteCaption);
        return ChunkFailure(FileCommandOutcome::CameraReadFailed, status, -1);
    }
    EepromImage before{};
    const EepromRead read = ReadWholeEeprom(link, before, progress, stopRequested);
    if (read.status != kAccessOk) {
        return ReadFailure(link, owner, kWriteCaption, read);
    }
    if (read.Stopped()) {
        return Stopped(EepromWriteStep::Backup, 0);
    }
    std::string backupPath;
    const FileCause cause =
        SaveEepromBackup(before, SerialNumberText(serial), LocalTime(), backupPath);
    if (cause != FileCause::None) {
        return FileFailure(owner, backupPath, cause, FileCommandOutcome::BackupFailed);
    }
    FileCommandResult result;
    result.backupPath = std::move(backupPath);
    return result;
}

// What a write that stopped part-way has done, for the lines after the design's first one.
std::string PartlyWrittenText(int written, const std::string& backupPath) {
    std::string text = Format("%d of %d chunks were written: the EEPROM is now partly written.",
                              written, kEepromChunkCount);
    text += backupPath.empty()
                ? std::string("\nNo backup was taken before the write.")
                : "\nThe backup taken before the write: " + EscapeControlCharacters(backupPath);
    return text;
}

FileCommandResult WriteChunks(LinkState& link, MessageOwner owner, const EepromImage& image,
                              const ChunkProgress& progress, const EepromWriteSteps& steps,
                              const std::string& backupPath) {
    // Asked to stop: the chunk in flight is finished, no further one begun.
    if (StopAsked(steps.stopRequested)) {
        return Stopped(EepromWriteStep::Write, 0);
    }
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        std::copy_n(image.begin() + address.imageOffset, kEepromChunkBytes, chunk.begin());
        const AccessStatus status = WriteEepromPage(link, address.page, address.offset, chunk);
        if (status != kAccessOk) {
            ShowMessage(owner,
                        link.WithLastCause(Format("error : %x\n", static_cast<unsigned>(status))) +
                            "\n" + PartlyWrittenText(index, backupPath),
                        kWriteCaption);
            FileCommandResult failed =
                ChunkFailure(FileCommandOutcome::CameraWriteFailed, status, index);
            failed.chunksWritten = index;
            return failed;
        }
        // The EEPROM needs time to program each chunk before it takes the next.
        SleepMs(kEepromWritePauseMs);
        progress.Done(index);
        if (StopAsked(steps.stopRequested)) {
            return Stopped(EepromWriteStep::Write, index + 1);
        }
    }
    FileCommandResult written;
    written.chunksWritten = kEepromChunkCount;
    return written;
}

// Whether a register-form file may go into the EEPROM; a refusal says what happened.
bool RegisterFormAllowed(MessageOwner owner, const std::string& path, RegisterFormChoice choice) {
    switch (choice) {
        case RegisterFormChoice::Write:
            return true;
        case RegisterFormChoice::Ask:
            return AskQuestion(owner, RegisterFormQuestion(path), kWriteCaption);
        case RegisterFormChoice::Refuse:
            return false;
    }
    return false;
}

FileCommandResult VerifyEeprom(LinkState& link, MessageOwner owner, const EepromImage& image,
                               const ChunkProgress& progress,
                               const std::function<bool()>& stopRequested) {
    EepromImage after{};
    const EepromRead read = ReadWholeEeprom(link, after, progress, stopRequested);
    if (read.status != kAccessOk) {
        return ReadFailure(link, owner, kWriteCaption, read);
    }
    if (read.Stopped()) {
        return Stopped(EepromWriteStep::ReadBack, kEepromChunkCount, read.stoppedAfter);
    }
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        const auto first = static_cast<std::ptrdiff_t>(address.imageOffset);
        if (!std::equal(image.begin() + first, image.begin() + first + kEepromChunkBytes,
                        after.begin() + first)) {
            ShowMessage(owner,
                        Format("EEPROM verify failed: chunk %d (page 0x%02X, offset 0x%02X) "
                               "reads back other bytes than were written",
                               index, address.page, address.offset),
                        kWriteCaption);
            return ChunkFailure(FileCommandOutcome::VerifyFailed, kAccessOk, index);
        }
    }
    return {};
}

}  // namespace

EepromChunkAddress EepromChunkAt(int index) {
    const int page = index / kChunksPerPage;
    const int offset = (index % kChunksPerPage) * static_cast<int>(kEepromChunkBytes);
    return {static_cast<std::uint8_t>(kFirstEepromPage + 2 * page),
            static_cast<std::uint8_t>(offset), static_cast<std::size_t>(index) * kEepromChunkBytes};
}

AccessStatus ReadEepromImage(LinkState& link, EepromImage& image, int& failedChunk) {
    const ProgressFunction none;
    const EepromRead read = ReadWholeEeprom(link, image, {none});
    failedChunk = read.failedChunk;
    return read.status;
}

std::string RegisterFormQuestion(const std::string& path) {
    return path +
           " holds register values for page 0 only. Writing it sets EEPROM pages 1 to 3 to zero "
           "and erases the camera's calibration. Write it anyway?";
}

FileCommandResult SaveEepromToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                   const ProgressFunction& progress) {
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        return BusyFailure(owner, hold, kFileCaption);
    }
    // Everything is read before the file is touched, so a camera that stops answering cannot
    // cost the user a file saved earlier.
    EepromImage image{};
    if (const EepromRead read = ReadWholeEeprom(camera.Link(), image, {progress});
        read.status != kAccessOk) {
        return ReadFailure(camera.Link(), owner, kFileCaption, read);
    }
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file);
    if (cause == FileCause::None) {
        cause = WriteEepromDump(file, image, LocalTime());
    }
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    return {};
}

FileCommandResult WriteFileToEeprom(Camera& camera, MessageOwner owner, const std::string& path,
                                    const ProgressFunction& progress, EepromWriteSteps steps) {
    EepromImage image{};
    DumpCheckResult check;
    const FileCause cause = ReadCheckedDumpFile(path, image, check);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    if (!check.Accepted()) {
        ShowMessage(owner, DumpRefusalText(path, check), kWriteCaption);
        FileCommandResult result;
        result.outcome = FileCommandOutcome::FileRefused;
        return result;
    }
    if (check.form == DumpForm::Register && !RegisterFormAllowed(owner, path, steps.registerForm)) {
        FileCommandResult result;
        result.outcome = FileCommandOutcome::RegisterFormRefused;
        result.statusText = "Nothing written: " + path + " holds register values only";
        return result;
    }
    // Backup, write and read-back are one sequence: no other program's access between them.
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        return BusyFailure(owner, hold, kWriteCaption);
    }
    ChunkProgress passes{progress, 1 + (steps.backup ? 1 : 0) + (steps.verify ? 1 : 0)};
    std::string backupPath;
    if (steps.backup) {
        FileCommandResult backup = BackUpEeprom(camera.Link(), owner, passes, steps.stopRequested);
        if (!backup.Succeeded()) {
            return backup;
        }
        backupPath = std::move(backup.backupPath);
        if (steps.backupSaved) {
            steps.backupSaved(backupPath);
        }
        ++passes.pass;
    }
    FileCommandResult result = WriteChunks(camera.Link(), owner, image, passes, steps, backupPath);
    const int chunksWritten = result.chunksWritten;
    if (result.Succeeded() && steps.verify) {
        ++passes.pass;
        result = VerifyEeprom(camera.Link(), owner, image, passes, steps.stopRequested);
    }
    result.chunksWritten = chunksWritten;
    result.backupPath = std::move(backupPath);
    return result;
}

FileCommandResult SaveRegistersToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                      const ProgressFunction& progress) {
    // A file that cannot be written is said before 256 reads; the probe leaves nothing behind.
    {
        DumpFile probe;
        if (const FileCause cause = CreateDumpFile(path, probe); cause != FileCause::None) {
            return FileFailure(owner, path, cause);
        }
    }
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        return BusyFailure(owner, hold, kFileCaption);
    }
    // Every register is read before the file is touched, so that a camera that stops answering
    // cannot cost the user a file saved earlier. Registers outside the table are never read:
    // they repeat the value before them, which is how the file has always been laid out.
    // Register 0x00 has a row, so `previous` is always set by a read before it is repeated.
    std::array<std::uint8_t, kRegisterCount> values{};
    std::uint8_t previous = kFailedRegisterValue;
    FileCommandResult result;
    for (int number = 0; number < kRegisterCount; ++number) {
        const auto registerNumber = static_cast<std::uint8_t>(number);
        const CameraParameterTable& table = camera.Table();
        const ParameterEntry* row = table.FindById(table.FindByRegister(registerNumber));
        if (row != nullptr) {
            const RowRead read = ReadParameterRow(camera, *row);
            if (read.Succeeded()) {
                previous = read.value;
            } else if (AdapterGone(camera.Link(), read.status)) {
                // The rest would fail as well, and a file of 0xFF saves nothing.
                const std::string first = Format("Reading register 0x%02X failed 0x%X", number,
                                                 static_cast<unsigned>(read.status));
                result.outcome = FileCommandOutcome::CameraReadFailed;
                result.status = read.status;
                result.statusText = first + "; " + path + " was not written";
                ShowMessage(owner,
                            camera.Link().WithLastCause(first) + "\n" + path + " was not written.",
                            kFileCaption);
                return result;
            } else {
                previous = kFailedRegisterValue;
                result.failedRegisters.push_back(registerNumber);
            }
        }
        values[registerNumber] = previous;
        Report(progress, number + 1, kRegisterCount);
    }
    result.failedReads = static_cast<int>(result.failedRegisters.size());
    if (result.failedReads > 0 && PathExists(path)) {
        result.outcome = FileCommandOutcome::CameraReadFailed;
        result.keptExistingFile = true;
        result.statusText = path + " not replaced: " + FailedReadsText(result.failedRegisters);
        ShowMessage(owner, KeptFileText(path, result.failedRegisters), kFileCaption);
        return result;
    }
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file);
    if (cause == FileCause::None) {
        cause = WriteRegisterDump(file, LocalTime(),
                                  [&values](std::uint8_t number) { return values[number]; });
    }
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    if (result.failedReads > 0) {
        result.statusText =
            FailedReadsText(result.failedRegisters) + "; " + path + " holds 0xFF in their places";
    }
    return result;
}

}  // namespace t9l53
