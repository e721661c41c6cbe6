// An advisory lock that every program on the machine takes on a named thing (an adapter) to
// exclude every other, whatever its user, service or session: a lock file in a machine-wide
// folder, released by the system when the holder ends, however it ends. One implementation per
// platform, picked by the build.
#pragma once

#include <string>

#include "file_system.h"

namespace t9l53 {

// The folder the lock files live in: the machine's (/run/lock on Linux, the common application
// data folder on Windows). A program in an emulated machine (a umockdev testbed, named by
// UMOCKDEV_DIR) takes the testbed's run/lock instead: the programs of one emulation exclude each
// other, and those of another emulation, with adapters of their own, are not excluded. Empty
// when there is none.
std::string LockFolder();

// Replaces the machine's folder (not an emulated machine's) for tests that run side by side on
// adapters of their own; empty restores the machine's. Returns the replacement it replaced.
std::string SetMachineLockFolder(std::string folder);

class ProcessLock {
  public:
    enum class Attempt {
        Taken,
        Busy,    // another program holds it: HolderPid() names it where known
        Failed,  // the lock file cannot be made or opened; nobody is excluded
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

// The lock file of `name` in LockFolder() ("" when there is no folder).
std::string LockFilePath(const std::string& name);

}  // namespace t9l53
