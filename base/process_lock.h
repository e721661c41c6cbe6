// An advisory lock that programs of one user take on a named thing (an adapter) to exclude each
// other: a lock file in the user's runtime folder, released by the system when the holder
// ends, however it ends. One implementation per platform, picked by the build.
#pragma once

#include <string>

#include "file_system.h"

namespace t9l53 {

// The folder the lock files live in: $XDG_RUNTIME_DIR/t9l53 where the session has one, else a
// folder of the user's own in the temporary folder. Empty when none can be made.
std::string LockFolder();

class ProcessLock {
  public:
    enum class Attempt {
        Taken,
        Busy,    // another program holds it: HolderPid() names it where known
        Failed,  // the lock file cannot be made; nobody is excluded
    };

    ProcessLock() = default;
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;
    ~ProcessLock() { Release(); }

    // Tries once, without waiting, to take the lock named `name` (letters, digits, '-').
    Attempt TryTake(const std::string& name);
    void Release();
    bool Held() const { return file_ != kNoFile; }
    // The process id the holder wrote into the lock file; 0 when unknown.
    long HolderPid() const { return holderPid_; }

  private:
    FileHandle file_ = kNoFile;
    long holderPid_ = 0;
};

}  // namespace t9l53
