#include "file_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "eeprom_backup.h"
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
};

// All 64 chunks in order, each into its place, with no pause between reads; stops at the
// first failed read.
EepromRead ReadWholeEeprom(LinkState& link, EepromImage& image, const ChunkProgress& progress) {
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        const AccessStatus status = ReadEepromPage(link, address.page, address.offset, chunk);
        if (status != kAccessOk) {
            return {status, index};
        }
        std::copy(chunk.begin(), chunk.end(), image.begin() + address.imageOffset);
        progress.Done(index);
    }
    return {};
}

FileCommandResult ReadFailure(MessageOwner owner, const char* caption, const EepromRead& read) {
    ShowMessage(owner, Format("Reading EEPROM failed 0x%X", static_cast<unsigned>(read.status)),
                caption);
    return ChunkFailure(FileCommandOutcome::CameraReadFailed, read.status, read.failedChunk);
}

// The EEPROM as it is now, saved where the user can find it again.
FileCommandResult BackUpEeprom(LinkState& link, MessageOwner owner, const ChunkProgress& progress) {
    SerialNumber serial{};
    if (const AccessStatus status = ReadSerialNumber(link, serial); status != kAccessOk) {
        ShowMessage(owner,
                    Format("Reading serial number failed 0x%X", static_cast<unsigned>(status)),
                    kWriteCaption);
        return ChunkFailure(FileCommandOutcome::CameraReadFailed, status, -1);
    }
    EepromImage before{};
    if (const EepromRead read = ReadWholeEeprom(link, before, progress); read.status != kAccessOk) {
        return ReadFailure(owner, kWriteCaption, read);
    }
    std::string backupPath;
    const FileCause cause = SaveEepromBackup(before, serial, LocalTime(), backupPath);
    if (cause != FileCause::None) {
        return FileFailure(owner, backupPath, cause, FileCommandOutcome::BackupFailed);
    }
    FileCommandResult result;
    result.backupPath = std::move(backupPath);
    return result;
}

FileCommandResult WriteChunks(LinkState& link, MessageOwner owner, const EepromImage& image,
                              const ChunkProgress& progress) {
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        std::copy_n(image.begin() + address.imageOffset, kEepromChunkBytes, chunk.begin());
        const AccessStatus status = WriteEepromPage(link, address.page, address.offset, chunk);
        if (status != kAccessOk) {
            ShowMessage(owner, Format("error : %x\n", static_cast<unsigned>(status)),
                        kWriteCaption);
            return ChunkFailure(FileCommandOutcome::CameraWriteFailed, status, index);
        }
        // The EEPROM needs time to program each chunk before it takes the next.
        SleepMs(kEepromWritePauseMs);
        progress.Done(index);
    }
    return {};
}

FileCommandResult VerifyEeprom(LinkState& link, MessageOwner owner, const EepromImage& image,
                               const ChunkProgress& progress) {
    EepromImage after{};
    if (const EepromRead read = ReadWholeEeprom(link, after, progress); read.status != kAccessOk) {
        return ReadFailure(owner, kWriteCaption, read);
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

FileCommandResult SaveEepromToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                   const ProgressFunction& progress) {
    // Everything is read before the file is touched, so a camera that stops answering cannot
    // cost the user a file saved earlier.
    EepromImage image{};
    if (const EepromRead read = ReadWholeEeprom(camera.Link(), image, {progress});
        read.status != kAccessOk) {
        return ReadFailure(owner, kFileCaption, read);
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
    ChunkProgress passes{progress, 1 + (steps.backup ? 1 : 0) + (steps.verify ? 1 : 0)};
    std::string backupPath;
    if (steps.backup) {
        FileCommandResult backup = BackUpEeprom(camera.Link(), owner, passes);
        if (!backup.Succeeded()) {
            return backup;
        }
        backupPath = std::move(backup.backupPath);
        ++passes.pass;
    }
    FileCommandResult result = WriteChunks(camera.Link(), owner, image, passes);
    if (result.Succeeded() && steps.verify) {
        ++passes.pass;
        result = VerifyEeprom(camera.Link(), owner, image, passes);
    }
    result.backupPath = std::move(backupPath);
    return result;
}

FileCommandResult SaveRegistersToFile(Camera& camera, MessageOwner owner, const std::string& path,
                                      const ProgressFunction& progress) {
    const CameraParameterTable& table = camera.Table();
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    // Registers outside the table are never read: they repeat the value before them, which is
    // how the file has always been laid out. Register 0x00 has a row, so `previous` is always
    // set by a read before it is repeated.
    std::uint8_t previous = kFailedRegisterValue;
    int failedReads = 0;
    auto valueOf = [&](std::uint8_t registerNumber) {
        const ParameterEntry* row = table.FindById(table.FindByRegister(registerNumber));
        if (row != nullptr) {
            if (const RowRead read = ReadParameterRow(camera, *row); read.Succeeded()) {
                previous = read.value;
            } else {
                previous = kFailedRegisterValue;
                ++failedReads;
            }
        }
        Report(progress, registerNumber + 1, kRegisterCount);
        return previous;
    };
    cause = WriteRegisterDump(file, LocalTime(), valueOf);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    FileCommandResult result;
    result.failedReads = failedReads;
    return result;
}

}  // namespace t9l53
