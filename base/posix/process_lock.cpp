// The adapter lock on a POSIX system: flock on a file in the runtime folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "process_lock.h"

namespace t9l53 {
namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

// A folder of ours only: a folder someone else made (or a link they planted) in a shared place
// must not decide whose lock is whose.
bool MakePrivateFolder(const std::string& folder) {
    if (mkdir(folder.c_str(), kPrivateFolder) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat status {};
    return lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == geteuid();
}

long ReadPid(int descriptor) {
    char text[32] = {};
    const ssize_t count = pread(descriptor, text, sizeof text - 1, 0);
    return count > 0 ? std::strtol(text, nullptr, 10) : 0;
}

}  // namespace

std::string LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime != nullptr && runtime[0] == '/') {
        folder = std::string(runtime) + "/t9l53";
    } else {
        const char* temporary = std::getenv("TMPDIR");
        folder = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") +
                 "/t9l53-" + std::to_string(geteuid());
    }
    return MakePrivateFolder(folder) ? folder : std::string();
}

ProcessLock::Attempt ProcessLock::TryTake(const std::string& name) {
    Release();
    holderPid_ = 0;
    const std::string folder = LockFolder();
    if (folder.empty()) {
        return Attempt::Failed;
    }
    const std::string path = folder + "/" + name + ".lock";
    const int descriptor =
        open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, kPrivateFile);
    if (descriptor < 0) {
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
    // Who holds it, for the message another program shows while it waits.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(descriptor, 0) == 0 && pwrite(descriptor, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the note; a waiter then names no process.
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
