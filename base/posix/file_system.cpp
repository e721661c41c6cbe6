// The dump and backup files on a POSIX system.
#include "file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <utility>

namespace t9l53 {
namespace {

constexpr std::size_t kReadChunkSize = 4096;
constexpr int kTemporaryNameAttempts = 100;
// Keeps the temporary file's name within the file system's name length.
constexpr std::size_t kTemporaryNameStemLength = 200;
// Backups hold a camera's calibration: private to the user, as the state folder itself.
constexpr mode_t kFolderMode = 0700;

FileCause LastErrorCause() {
    return FileCauseFromErrno(errno);
}

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts SplitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

// ".NAME." before the process id and a serial: the temporary files made for NAME.
std::string TemporaryNamePrefix(const PathParts& parts) {
    return "." + parts.name.substr(0, kTemporaryNameStemLength) + ".";
}

// Whether `rest` is "PID-SERIAL.tmp", giving the process id.
bool ParseTemporaryNameRest(std::string_view rest, long& pid) {
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || !rest.ends_with(".tmp")) {
        return false;
    }
    const std::string_view pidText = rest.substr(0, dash);
    const std::string_view serialText = rest.substr(dash + 1, rest.size() - dash - 1 - 4);
    auto digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!digits(pidText) || !digits(serialText) || pidText.size() > 9) {
        return false;
    }
    pid = std::stol(std::string(pidText));
    return true;
}

// A temporary file of ours whose program is gone (killed before it could remove it) is of no
// use to anyone; files of other users and of running programs are left alone.
void RemoveStaleTemporaryFiles(const PathParts& parts) {
    struct CloseFolder {
        void operator()(DIR* folder) const { closedir(folder); }
    };
    const std::unique_ptr<DIR, CloseFolder> folder(opendir(parts.folder.c_str()));
    if (!folder) {
        return;
    }
    const std::string prefix = TemporaryNamePrefix(parts);
    while (const dirent* entry = readdir(folder.get())) {
        const std::string_view name = entry->d_name;
        long pid = 0;
        if (!name.starts_with(prefix) || !ParseTemporaryNameRest(name.substr(prefix.size()), pid)) {
            continue;
        }
        const bool gone = pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        struct stat status {};
        const int folderDescriptor = dirfd(folder.get());
        if (gone && fstatat(folderDescriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
            unlinkat(folderDescriptor, entry->d_name, 0);
        }
    }
}

// In a sticky folder anyone may write to, a link owned by neither the user nor the folder's
// owner may have been planted to make us write where its owner cannot; the kernel refuses to
// follow such links on open (protected_symlinks), and so do we.
bool IsPlantedLink(const std::string& path, const struct stat& link) {
    struct stat folder {};
    if (stat(SplitPath(path).folder.c_str(), &folder) != 0) {
        return true;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && link.st_uid != geteuid() && link.st_uid != folder.st_uid;
}

// A hidden file in `folder` that nobody else has opened; -1 with errno set on failure.
int CreateTemporaryFile(const PathParts& parts, mode_t mode, std::string& temporaryPath) {
    static unsigned serial = 0;
    const std::string stem = parts.folder + "/" + TemporaryNamePrefix(parts);
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        std::string candidate =
            stem + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".tmp";
        const int descriptor =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
        if (descriptor >= 0) {
            temporaryPath = std::move(candidate);
            return descriptor;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

FileCause WriteAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastErrorCause();
        }
        if (written == 0) {
            return FileCause::DiskFull;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return FileCause::None;
}

// Makes the rename itself survive a power loss; a failure here loses nothing already written.
void SyncFolder(const std::string& folder) {
    const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0) {
        fsync(directory.get());
    }
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

}  // namespace

FileCause CreateReplacement(const std::string& path, std::string& target,
                            std::string& temporaryPath, FileHandle& file, FileAccess access) {
    target = path;
    struct stat existing {};
    bool exists = false;
    if (lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            if (IsPlantedLink(path, existing)) {
                return FileCause::AccessDenied;
            }
            // Replace the file the link points to, not the link.
            const std::unique_ptr<char, decltype(&std::free)> resolved(
                realpath(path.c_str(), nullptr), &std::free);
            if (!resolved || stat(resolved.get(), &existing) != 0) {
                return LastErrorCause();
            }
            target = resolved.get();
        }
        exists = true;
    } else if (errno != ENOENT) {
        return LastErrorCause();
    }

    if (exists) {
        if (S_ISDIR(existing.st_mode)) {
            return FileCause::AccessDenied;
        }
        // Devices, pipes and sockets cannot be replaced by a file.
        if (!S_ISREG(existing.st_mode)) {
            return FileCause::InvalidFile;
        }
        // A file we could not open for writing (read-only, busy) is refused as it would be if
        // it were written in place.
        const Descriptor probe(open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (probe.get() < 0) {
            return LastErrorCause();
        }
    }

    const PathParts parts = SplitPath(target);
    if (parts.name.empty()) {
        return FileCause::BadPath;
    }
    RemoveStaleTemporaryFiles(parts);
    const mode_t mode = exists || access == FileAccess::Private ? 0600 : 0666;
    const int descriptor = CreateTemporaryFile(parts, mode, temporaryPath);
    if (descriptor < 0) {
        return LastErrorCause();
    }
    if (exists) {
        // Best effort: the replacement keeps the owner and permissions of the file it replaces.
        if (fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
            // Only a privileged user may give a file away; the permissions still follow.
        }
        fchmod(descriptor, existing.st_mode & 0777);
    }
    file = descriptor;
    return FileCause::None;
}

FileCause CommitReplacement(FileHandle& file, const std::string& temporaryPath,
                            const std::string& target, std::string_view text) {
    const int descriptor = static_cast<int>(std::exchange(file, kNoFile));
    FileCause cause = WriteAll(descriptor, text);
    if (cause == FileCause::None && fsync(descriptor) != 0) {
        cause = LastErrorCause();
    }
    const int closed = close(descriptor);
    if (cause == FileCause::None && closed != 0) {
        cause = LastErrorCause();
    }
    if (cause == FileCause::None && rename(temporaryPath.c_str(), target.c_str()) != 0) {
        cause = LastErrorCause();
    }
    if (cause == FileCause::None) {
        SyncFolder(SplitPath(target).folder);
    } else {
        unlink(temporaryPath.c_str());
    }
    return cause;
}

void DiscardReplacement(FileHandle& file, const std::string& temporaryPath) {
    close(static_cast<int>(std::exchange(file, kNoFile)));
    unlink(temporaryPath.c_str());
}

FileCause ReadFileBytes(const std::string& path,
                        const std::function<bool(std::string_view)>& consume) {
    // Not blocking on open keeps a pipe without a writer from hanging the program.
    const Descriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return LastErrorCause();
    }
    struct stat status {};
    if (fstat(file.get(), &status) != 0) {
        return LastErrorCause();
    }
    if (S_ISDIR(status.st_mode)) {
        return FileCause::AccessDenied;
    }
    // A device or pipe may never end.
    if (!S_ISREG(status.st_mode)) {
        return FileCause::InvalidFile;
    }
    char chunk[kReadChunkSize];
    for (;;) {
        const ssize_t count = read(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return LastErrorCause();
        }
        if (count == 0 || !consume(std::string_view(chunk, static_cast<std::size_t>(count)))) {
            return FileCause::None;
        }
    }
}

const char* const kUserStateFolderHint = "~/.local/state";

std::string UserStateFolder() {
    // XDG base directories ignore a relative path.
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else if (const std::string home = HomeFolder(); !home.empty()) {
        base = home + "/.local/state";
    } else {
        return {};
    }
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    return base;
}

// Each missing folder along `folder`, as `mkdir -p` makes them.
FileCause MakeFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        if (mkdir(part.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            return FileCauseFromErrno(errno);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        return FileCauseFromErrno(errno);
    }
    return S_ISDIR(status.st_mode) ? FileCause::None : FileCause::BadPath;
}

bool PathExists(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

}  // namespace t9l53
