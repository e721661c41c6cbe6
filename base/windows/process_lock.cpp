// The adapter lock on Windows: LockFileEx on a file in the user's temporary folder.
#include <windows.h>

#include <cstdlib>
#include <string>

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

}  // namespace

std::string LockFolder() {
    char temporary[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temporary, temporary);
    if (length == 0 || length > MAX_PATH) {
        return {};
    }
    std::string folder = std::string(temporary, length) + "t9l53";
    if (!CreateDirectoryA(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
        return {};
    }
    return folder;
}

ProcessLock::Attempt ProcessLock::TryTake(const std::string& name) {
    Release();
    holderPid_ = 0;
    const std::string folder = LockFolder();
    if (folder.empty()) {
        return Attempt::Failed;
    }
    const std::string path = folder + "\\" + name + ".lock";
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
