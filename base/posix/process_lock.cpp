// The adapter lock on a POSIX system: flock on a file in the machine's lock folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>

#include "process_lock.h"

namespace t9l53 {
namespace {

// Every user may create files in it and nobody may remove another's: as /run/lock itself.
constexpr mode_t kSharedFolder = 01777;
// Every user's programs must be able to open a lock file whoever made it.
constexpr mode_t kSharedFile = 0666;
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::string& MachineFolderReplacement() {
    static std::string folder;
    return folder;
}

bool IsFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// run/lock inside the testbed, made on first use like the machine's at boot.
std::string EmulatedMachineFolder(const std::string& testbed) {
    std::string folder = testbed;
    for (const char* part : {"/run", "/lock"}) {
        folder += part;
        if (mkdir(folder.c_str(), kSharedFolder) == 0) {
            chmod(folder.c_str(), kSharedFolder);
        }
    }
    return IsFolder(folder) ? folder : std::string();
}

std::string MachineFolder() {
    if (!MachineFolderReplacement().empty()) {
        return MachineFolderReplacement();
    }
    // /run/lock on every current Linux; /tmp is machine-wide too where it is missing.
    for (const char* folder : {"/run/lock", "/var/lock", "/tmp"}) {
        if (IsFolder(folder)) {
            return folder;
        }
    }
    return {};
}

// An existing lock file is opened without O_CREAT: with fs.protected_regular an O_CREAT open of
// a file another user owns in a sticky folder is refused even though the file would do. A file
// we may only read still takes flock. A new one is made with O_EXCL (so no one else's file,
// link or pipe is ever taken for ours) and opened to every user whatever the umask.
int OpenLockFile(const std::string& path) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        int descriptor = open(path.c_str(), O_RDWR | kOpenFlags);
        if (descriptor < 0 && errno == EACCES) {
            descriptor = open(path.c_str(), O_RDONLY | kOpenFlags);
        }
        if (descriptor >= 0 || errno != ENOENT) {
            return descriptor;
        }
        descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kSharedFile);
        if (descriptor >= 0) {
            fchmod(descriptor, kSharedFile);
            return descriptor;
        }
        if (errno != EEXIST) {
            return -1;
        }
        // Another program made it in between: open theirs.
    }
    return -1;
}

long ReadPid(int descriptor) {
    char text[32] = {};
    const ssize_t count = pread(descriptor, text, sizeof text - 1, 0);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

std::string LockFolder() {
    const char* testbed = std::getenv("UMOCKDEV_DIR");
    if (testbed != nullptr && testbed[0] == '/') {
        return EmulatedMachineFolder(testbed);
    }
    return MachineFolder();
}

std::string SetMachineLockFolder(std::string folder) {
    return std::exchange(MachineFolderReplacement(), std::move(folder));
}

std::string LockFilePath(const std::string& name) {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + "/t9l53-" + name + ".lock";
}

ProcessLock::Attempt ProcessLock::TryTake(const std::string& name) {
    Release();
    holderPid_ = 0;
    const std::string path = LockFilePath(name);
    if (path.empty()) {
        return Attempt::Failed;
    }
    const int descriptor = OpenLockFile(path);
    if (descriptor < 0) {
        return Attempt::Failed;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return Attempt::Failed;
    }
    while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) {
            continue;
        }
        const bool busy = errno == EWOULDBLOCK;
        holderPid_ = busy ? ReadPid(descriptor) : 0;
        close(descriptor);
        return busy ? Attempt::Busy : Attempt::Failed;
    }
    // Who holds it, for the message another program shows while it waits (not possible in a
    // file another user made read-only: the waiter then names no process). Written over the
    // last holder's note and cut to its length, never emptied first: on ext4 a file cut to
    // nothing is flushed to disk when it is closed, and the next holder's cut waits for that.
    const std::string pid = std::to_string(getpid()) + "\n";
    const auto length = static_cast<off_t>(pid.size());
    if (pwrite(descriptor, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()) &&
        status.st_size != length && ftruncate(descriptor, length) != 0) {
        // The lock holds without a clean note.
    }
    file_ = descriptor;
    return Attempt::Taken;
}

void ProcessLock::Release() {
    if (file_ != kNoFile) {
        // Closing the last descriptor releases the lock; the file stays for the next holder.
        close(static_cast<int>(file_));
        file_ = kNoFile;
    }
}

}  // namespace t9l53
