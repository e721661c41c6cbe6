#include "register_dump_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace t9l53 {

namespace {

constexpr std::size_t kReadChunkSize = 4096;
constexpr int kTemporaryNameAttempts = 100;
// Keeps the temporary file's name within the file system's name length.
constexpr std::size_t kTemporaryNameStemLength = 200;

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

// A hidden file in `folder` that nobody else has opened; -1 with errno set on failure.
int CreateTemporaryFile(const PathParts& parts, mode_t mode, std::string& temporaryPath) {
    static unsigned serial = 0;
    const std::string stem =
        parts.folder + "/." + parts.name.substr(0, kTemporaryNameStemLength) + ".";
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

}  // namespace

DumpFile::DumpFile(DumpFile&& other) noexcept
    : path_(std::move(other.path_)),
      targetPath_(std::move(other.targetPath_)),
      temporaryPath_(std::move(other.temporaryPath_)),
      descriptor_(std::exchange(other.descriptor_, -1)) {}

DumpFile& DumpFile::operator=(DumpFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        targetPath_ = std::move(other.targetPath_);
        temporaryPath_ = std::move(other.temporaryPath_);
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

DumpFile::~DumpFile() {
    Discard();
}

void DumpFile::Discard() {
    if (IsOpen()) {
        close(descriptor_);
        descriptor_ = -1;
        unlink(temporaryPath_.c_str());
    }
}

FileCause DumpFile::Commit(std::string_view text) {
    if (!IsOpen()) {
        return FileCause::Generic;
    }
    FileCause cause = WriteAll(descriptor_, text);
    if (cause == FileCause::None && fsync(descriptor_) != 0) {
        cause = LastErrorCause();
    }
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (cause == FileCause::None && closed != 0) {
        cause = LastErrorCause();
    }
    if (cause == FileCause::None && rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
        cause = LastErrorCause();
    }
    if (cause == FileCause::None) {
        SyncFolder(SplitPath(targetPath_).folder);
    } else {
        unlink(temporaryPath_.c_str());
    }
    return cause;
}

FileCause CreateDumpFile(const std::string& path, DumpFile& file) {
    file.Discard();
    if (path.empty()) {
        return FileCause::FileNotFound;
    }
    std::string target = path;
    struct stat existing {};
    bool exists = false;
    if (lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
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
    std::string temporaryPath;
    const int descriptor = CreateTemporaryFile(parts, exists ? 0600 : 0666, temporaryPath);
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
    file.path_ = path;
    file.targetPath_ = std::move(target);
    file.temporaryPath_ = std::move(temporaryPath);
    file.descriptor_ = descriptor;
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

// Hands the file's bytes to `consume` in pieces until it returns false or the file ends.
FileCause ReadDumpBytes(const std::string& path,
                        const std::function<bool(std::string_view)>& consume) {
    if (path.empty()) {
        return FileCause::FileNotFound;
    }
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

}  // namespace

FileCause ReadDumpFile(const std::string& path, EepromImage& image) {
    DumpTextReader reader;
    const FileCause cause = ReadDumpBytes(path, [&reader](std::string_view bytes) {
        reader.Feed(bytes);
        return true;
    });
    if (cause == FileCause::None) {
        image = reader.Finish();
    }
    return cause;
}

FileCause ReadCheckedDumpFile(const std::string& path, EepromImage& image, DumpCheckResult& check) {
    DumpTextReader reader;
    DumpContentCheck content;
    const FileCause cause = ReadDumpBytes(path, [&](std::string_view bytes) {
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

}  // namespace t9l53
