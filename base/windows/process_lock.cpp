// The adapter lock on Windows: LockFileEx on a file in the machine's common application data
// folder, which every user and service sees alike.
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "process_lock.h"

namespace t9l53 {
namespace {

// The lock covers one byte far past the note of the holder's process id, so that the note can
// be read while the lock is held.
constexpr DWORD kLockOffsetHigh = 1;

long ReadPid(HANDLE file) {
    char text[32] = {};
    DWORD count = 0;
    OVERLAPPED at{};
    if (!ReadFile(file, text, sizeof text - 1, &count, &at)) {
        return 0;
    }
    return std::strtol(text, nullptr, 10);
}

std::string& MachineFolderReplacement() {
    static std::string folder;
    return folder;
}

// A lock file another user made may be ours to read only; a read handle takes the lock as well.
HANDLE OpenLockFile(const std::string& path) {
    for (const DWORD access : {GENERIC_READ | GENERIC_WRITE, DWORD{GENERIC_READ}}) {
        HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_ACCESS_DENIED) {
            return file;
        }
    }
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::string LockFolder() {
    if (!MachineFolderReplacement().empty()) {
        return MachineFolderReplacement();
    }
    char common[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common) !=
        S_OK) {
        return {};
    }
    // Made by whoever comes first; the folder above lets every user create files in it.
    std::string folder = std::string(common) + "\\t9l53";
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return {};
    }
    return folder;
}

std::string SetMachineLockFolder(std::string folder) {
    return std::exchange(MachineFolderReplacement(), std::move(folder));
}

std::string LockFilePath(const std::string& name) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + "\\t9l53-" + name + ".lock";
}

ProcessLock::Attempt ProcessLock::TryTake(const std::string& name) {
    Release();
    holderPid_ = 0;
    const std::string path = LockFilePath(name);
    if (path.empty()) {
        return Attempt::Failed;
    }
    HANDLE file = OpenLockFile(path);
    if (file == INVALID_HANDLE_VALUE) {
        return Attempt::Failed;
    }
    OVERLAPPED range{};
    range.OffsetHigh = kLockOffsetHigh;
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
        const bool busy = GetLastError() == ERROR_LOCK_VIOLATION;
        holderPid_ = busy ? ReadPid(file) : 0;
        CloseHandle(file);
        return busy ? Attempt::Busy : Attempt::Failed;
    }
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    OVERLAPPED at{};
    if (WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, &at)) {
        SetFilePointer(file, static_cast<LONG>(pid.size()), nullptr, FILE_BEGIN);
        SetEndOfFile(file);
    }
    file_ = reinterpret_cast<FileHandle>(file);
    return Attempt::Taken;
}

void ProcessLock::Release() {
    if (file_ != kNoFile) {
        // Closing the handle releases the lock; the file stays for the next holder.
        CloseHandle(reinterpret_cast<HANDLE>(file_));
        file_ = kNoFile;
    }
}

}  // namespace t9l53
