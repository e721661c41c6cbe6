#include "register_dump_file.h"

#include <filesystem>
#include <functional>
#include <system_error>
#include <utility>

#include "file_system.h"

namespace t9l53 {

DumpFile::DumpFile(DumpFile&& other) noexcept
    : path_(std::move(other.path_)),
      targetPath_(std::move(other.targetPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      file_(std::exchange(other.file_, kNoFile)) {}

DumpFile& DumpFile::operator=(DumpFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        targetPath_ = std::move(other.targetPath_);
        temporaryPath_ = std::move(other.temporaryPath_);
        file_ = std::exchange(other.file_, kNoFile);
    }
    return *this;
}

DumpFile::~DumpFile() {
    Discard();
}

void DumpFile::Discard() {
    if (IsOpen()) {
        DiscardReplacement(file_, temporaryPath_);
    }
}

FileCause DumpFile::Commit(std::string_view text) {
    if (!IsOpen()) {
        return FileCause::Generic;
    }
    return CommitReplacement(file_, temporaryPath_, targetPath_, text);
}

FileCause CreateDumpFile(const std::string& path, DumpFile& file, FileAccess access) {
    file.Discard();
    if (path.empty()) {
        return FileCause::FileNotFound;
    }
    std::string target;
    std::string temporaryPath;
    FileHandle handle = kNoFile;
    if (const FileCause cause = CreateReplacement(path, target, temporaryPath, handle, access);
        cause != FileCause::None) {
        return cause;
    }
    file.path_ = path;
    file.targetPath_ = std::move(target);
    file.temporaryPath_ = std::move(temporaryPath);
    file.file_ = handle;
    return FileCause::None;
}

FileCause WriteEepromDump(DumpFile& file, const EepromImage& image, const std::tm& timeStamp) {
    if (!file.IsOpen()) {
        return FileCause::Generic;
    }
    return file.Commit(FormatEepromDump(file.Path(), image, timeStamp));
}

FileCause WriteRegisterDump(DumpFile& file, const std::tm& timeStamp,
                            const RegisterValueSource& valueOf) {
    if (!file.IsOpen()) {
        return FileCause::Generic;
    }
    return file.Commit(FormatRegisterDump(file.Path(), timeStamp, valueOf));
}

namespace {

using ByteConsumer = std::function<bool(std::string_view)>;

FileCause ReadPathBytes(const std::string& path, const ByteConsumer& consume) {
    if (path.empty()) {
        return FileCause::FileNotFound;
    }
    return ReadFileBytes(path, consume);
}

// The checked read of bytes from any source: `read` hands them to its consumer piece by piece
// and stops when the consumer says so.
template <typename Read>
FileCause ReadChecked(const Read& read, EepromImage& image, DumpCheckResult& check) {
    DumpTextReader reader;
    DumpContentCheck content;
    const FileCause cause = read([&](std::string_view bytes) {
        reader.Feed(bytes);
        content.Feed(bytes);
        return !content.Refused();
    });
    if (cause != FileCause::None) {
        return cause;
    }
    check = content.Finish();
    if (check.Accepted()) {
        image = reader.Finish();
    }
    return FileCause::None;
}

}  // namespace

FileCause ReadDumpFile(const std::string& path, EepromImage& image) {
    DumpTextReader reader;
    const FileCause cause = ReadPathBytes(path, [&reader](std::string_view bytes) {
        reader.Feed(bytes);
        return true;
    });
    if (cause == FileCause::None) {
        image = reader.Finish();
    }
    return cause;
}

FileCause ReadCheckedDumpFile(const std::string& path, EepromImage& image, DumpCheckResult& check) {
    // Judged by its size before a byte is read; what is no regular file the read itself refuses.
    std::error_code error;
    if (const std::uintmax_t size = std::filesystem::file_size(path, error);
        !error && size > kMaxDumpFileBytes) {
        check = TooLargeForDump();
        return FileCause::None;
    }
    return ReadChecked(
        [&path](const ByteConsumer& consume) { return ReadPathBytes(path, consume); }, image,
        check);
}

void ReadCheckedDumpText(std::string_view text, EepromImage& image, DumpCheckResult& check) {
    ReadChecked(
        [text](const ByteConsumer& consume) {
            consume(text);
            return FileCause::None;
        },
        image, check);
}

}  // namespace t9l53
