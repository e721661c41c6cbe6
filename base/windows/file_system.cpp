// The dump and backup files on Windows.
#include "file_system.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace t9l53 {
namespace {

constexpr DWORD kReadChunkSize = 4096;
constexpr int kTemporaryNameAttempts = 100;
constexpr std::size_t kTemporaryNameStemLength = 200;

// The cause numbers are Windows' own error numbers where one exists.
constexpr std::array<std::pair<DWORD, FileCause>, 16> kCauses{{
    {ERROR_FILE_NOT_FOUND, FileCause::FileNotFound},
    {ERROR_PATH_NOT_FOUND, FileCause::BadPath},
    {ERROR_INVALID_NAME, FileCause::BadPath},
    {ERROR_BAD_PATHNAME, FileCause::BadPath},
    {ERROR_FILENAME_EXCED_RANGE, FileCause::BadPath},
    {ERROR_DIRECTORY, FileCause::BadPath},
    {ERROR_TOO_MANY_OPEN_FILES, FileCause::TooManyOpenFiles},
    {ERROR_ACCESS_DENIED, FileCause::AccessDenied},
    {ERROR_WRITE_PROTECT, FileCause::AccessDenied},
    {ERROR_SHARING_VIOLATION, FileCause::SharingViolation},
    {ERROR_LOCK_VIOLATION, FileCause::LockViolation},
    {ERROR_DISK_FULL, FileCause::DiskFull},
    {ERROR_HANDLE_DISK_FULL, FileCause::DiskFull},
    {ERROR_CRC, FileCause::HardwareIo},
    {ERROR_READ_FAULT, FileCause::HardwareIo},
    {ERROR_WRITE_FAULT, FileCause::HardwareIo},
}};

FileCause LastErrorCause() {
    const DWORD error = GetLastError();
    for (const auto& [windowsError, cause] : kCauses) {
        if (windowsError == error) {
            return cause;
        }
    }
    return FileCause::Generic;
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

HANDLE AsHandle(FileHandle file) {
    return reinterpret_cast<HANDLE>(file);
}

std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

FileCause WriteAll(HANDLE file, std::string_view text) {
    while (!text.empty()) {
        DWORD written = 0;
        if (!WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
            return LastErrorCause();
        }
        if (written == 0) {
            return FileCause::DiskFull;
        }
        text.remove_prefix(written);
    }
    return FileCause::None;
}

}  // namespace

// The user's own folders already keep others out; `access` changes nothing here.
FileCause CreateReplacement(const std::string& path, std::string& target,
                            std::string& temporaryPath, FileHandle& file, FileAccess) {
    target = path;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) {
        return LastErrorCause();
    }
    if (exists) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return FileCause::AccessDenied;
        }
        // A file we could not open for writing (read-only, held open) is refused as it would
        // be if it were written in place; a device is no file to replace.
        const Handle probe(CreateFileA(path.c_str(), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (probe.get() == INVALID_HANDLE_VALUE) {
            return LastErrorCause();
        }
        if (GetFileType(probe.get()) != FILE_TYPE_DISK) {
            return FileCause::InvalidFile;
        }
    }
    const std::size_t separator = LastSeparator(target);
    const std::string folder =
        separator == std::string::npos ? "" : target.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? target : target.substr(separator + 1);
    if (name.empty()) {
        return FileCause::BadPath;
    }
    static unsigned serial = 0;
    const std::string stem = folder + "." + name.substr(0, kTemporaryNameStemLength) + ".";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string candidate =
            stem + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++serial) + ".tmp";
        const HANDLE created = CreateFileA(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            temporaryPath = std::move(candidate);
            file = reinterpret_cast<FileHandle>(created);
            return FileCause::None;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return LastErrorCause();
        }
    }
    return LastErrorCause();
}

FileCause CommitReplacement(FileHandle& file, const std::string& temporaryPath,
                            const std::string& target, std::string_view text) {
    const HANDLE handle = AsHandle(std::exchange(file, kNoFile));
    FileCause cause = WriteAll(handle, text);
    if (cause == FileCause::None && !FlushFileBuffers(handle)) {
        cause = LastErrorCause();
    }
    if (!CloseHandle(handle) && cause == FileCause::None) {
        cause = LastErrorCause();
    }
    // Write-through: the move is on the disk when it returns.
    if (cause == FileCause::None &&
        !MoveFileExA(temporaryPath.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        cause = LastErrorCause();
    }
    if (cause == FileCause::None) {
        SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    } else {
        DeleteFileA(temporaryPath.c_str());
    }
    return cause;
}

void DiscardReplacement(FileHandle& file, const std::string& temporaryPath) {
    CloseHandle(AsHandle(std::exchange(file, kNoFile)));
    DeleteFileA(temporaryPath.c_str());
}

FileCause ReadFileBytes(const std::string& path,
                        const std::function<bool(std::string_view)>& consume) {
    const Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return LastErrorCause();
    }
    // A device or pipe may never end.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        return FileCause::InvalidFile;
    }
    char chunk[kReadChunkSize];
    for (;;) {
        DWORD count = 0;
        if (!ReadFile(file.get(), chunk, sizeof chunk, &count, nullptr)) {
            return LastErrorCause();
        }
        if (count == 0 || !consume(std::string_view(chunk, count))) {
            return FileCause::None;
        }
    }
}

const char* const kUserStateFolderHint = "%LOCALAPPDATA%";

std::string UserStateFolder() {
    const char* local = std::getenv("LOCALAPPDATA");
    if (local == nullptr || *local == '\0') {
        return {};
    }
    std::string base = local;
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) {
        base.pop_back();
    }
    return base;
}

FileCause MakeFolders(const std::string& folder) {
    // From the first separator after the drive or share on, each folder along the path.
    for (std::size_t end = folder.find_first_of("/\\", folder.size() > 2 ? 3 : 1);;
         end = folder.find_first_of("/\\", end + 1)) {
        const std::string part = folder.substr(0, end);
        if (!CreateDirectoryA(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            return LastErrorCause();
        }
        if (end == std::string::npos) {
            break;
        }
    }
    const DWORD attributes = GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return LastErrorCause();
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileCause::None : FileCause::BadPath;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace t9l53
