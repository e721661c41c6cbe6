#include "file_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "register_dump_file.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kFirstEepromPage = 0xA0;
constexpr int kChunksPerPage = 16;
constexpr std::uint8_t kFailedRegisterValue = 0xFF;

std::string Format(const char* format, auto... values) {
    char text[512];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

FileCommandResult FileFailure(MessageOwner owner, const std::string& path, FileCause cause) {
    const auto code = static_cast<unsigned>(cause);
    ShowMessage(owner, Format("Can't open file %s, error = %u\n", path.c_str(), code), "message");
    FileCommandResult result;
    result.outcome = FileCommandOutcome::FileFailed;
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

}  // namespace

EepromChunkAddress EepromChunkAt(int index) {
    const int page = index / kChunksPerPage;
    const int offset = (index % kChunksPerPage) * static_cast<int>(kEepromChunkBytes);
    return {static_cast<std::uint8_t>(kFirstEepromPage + 2 * page),
            static_cast<std::uint8_t>(offset), static_cast<std::size_t>(index) * kEepromChunkBytes};
}

FileCommandResult SaveEepromToFile(MessageOwner owner, const std::string& path,
                                   const ProgressFunction& progress) {
    // Everything is read before the file is touched, so a camera that stops answering cannot
    // cost the user a file saved earlier.
    EepromImage image{};
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        const AccessStatus status = ReadEepromPage(address.page, address.offset, chunk);
        if (status != kAccessOk) {
            ShowMessage(owner, Format("Reading EEPROM failed 0x%X", static_cast<unsigned>(status)),
                        "message");
            return ChunkFailure(FileCommandOutcome::CameraReadFailed, status, index);
        }
        std::copy(chunk.begin(), chunk.end(), image.begin() + address.imageOffset);
        Report(progress, index + 1, kEepromChunkCount);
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

FileCommandResult WriteFileToEeprom(MessageOwner owner, const std::string& path,
                                    const ProgressFunction& progress) {
    EepromImage image{};
    const FileCause cause = ReadDumpFile(path, image);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    for (int index = 0; index < kEepromChunkCount; ++index) {
        const EepromChunkAddress address = EepromChunkAt(index);
        EepromChunk chunk{};
        std::copy_n(image.begin() + address.imageOffset, kEepromChunkBytes, chunk.begin());
        const AccessStatus status = WriteEepromPage(address.page, address.offset, chunk);
        if (status != kAccessOk) {
            ShowMessage(owner, Format("error : %x\n", static_cast<unsigned>(status)), "message 2");
            return ChunkFailure(FileCommandOutcome::CameraWriteFailed, status, index);
        }
        // The EEPROM needs time to program each chunk before it takes the next.
        SleepMs(kEepromWritePauseMs);
        Report(progress, index + 1, kEepromChunkCount);
    }
    return {};
}

FileCommandResult SaveRegistersToFile(MessageOwner owner, const std::string& path,
                                      CameraParameterTable& table,
                                      const ProgressFunction& progress) {
    DumpFile file;
    FileCause cause = CreateDumpFile(path, file);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    // Registers outside the table are never read: they repeat the value before them, which is
    // how the file has always been laid out. Register 0x00 has a row, so `previous` is always
    // set by a read before it is repeated.
    std::uint8_t previous = kFailedRegisterValue;
    auto valueOf = [&](std::uint8_t registerNumber) {
        const ParameterEntry* row = table.FindById(table.FindByRegister(registerNumber));
        if (row != nullptr) {
            std::uint8_t value = 0;
            if (ReadCameraRegister(registerNumber, value) == kAccessOk) {
                table.Store(row->id, value);
                previous = value;
            } else {
                previous = kFailedRegisterValue;
            }
        }
        Report(progress, registerNumber + 1, kRegisterCount);
        return previous;
    };
    cause = WriteRegisterDump(file, LocalTime(), valueOf);
    if (cause != FileCause::None) {
        return FileFailure(owner, path, cause);
    }
    return {};
}

}  // namespace t9l53
