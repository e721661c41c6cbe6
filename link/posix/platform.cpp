// The link's calls into a POSIX system.
#include "platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "link_settings.h"

namespace t9l53 {
namespace {

constexpr std::size_t kReadChunkSize = 4096;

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

// A read error is a failure, not an end.
FileRead ReadAll(int file, std::size_t maxSize, std::string& text, unsigned& cause) {
    char chunk[kReadChunkSize];
    for (;;) {
        const ssize_t count = read(file, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            cause = OpenFailureCause(errno);
            return FileRead::Failed;
        }
        if (count == 0) {
            return FileRead::Done;
        }
        if (text.size() + static_cast<std::size_t>(count) > maxSize) {
            return FileRead::TooLarge;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace

void* LoadSystemLibrary(const char* bareName) {
    if (bareName == nullptr || *bareName == '\0' || std::strpbrk(bareName, "/\\") != nullptr) {
        return nullptr;
    }
    // A bare name is looked up only along LD_LIBRARY_PATH, the ld.so cache and the system's
    // library folders.
    return dlopen(bareName, RTLD_NOW | RTLD_LOCAL);
}

void UnloadSystemLibrary(void* library) {
    if (library != nullptr) {
        dlclose(library);
    }
}

void* LookUpSymbol(void* library, const char* name) {
    return library != nullptr ? dlsym(library, name) : nullptr;
}

FileRead ReadRegularFile(const char* path, std::size_t maxSize, std::string& text,
                         unsigned& cause) {
    // Not blocking on open: a pipe without a writer would hold the program here for ever.
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        cause = OpenFailureCause(errno);
        return FileRead::Failed;
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        cause = OpenFailureCause(errno);
        return FileRead::Failed;
    }
    // A folder, a pipe or a device is no such file; a device such as /dev/zero never ends.
    if (!S_ISREG(info.st_mode)) {
        return FileRead::NotAFile;
    }
    return ReadAll(file.get(), maxSize, text, cause);
}

bool NothingAt(const char* path) {
    struct stat info {};
    return ::stat(path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

AppendFile OpenAppendFile(const std::string& path, std::string& error) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = std::strerror(errno);
        return kNoAppendFile;
    }
    return descriptor;
}

void AppendText(AppendFile file, std::string_view text) {
    [[maybe_unused]] const ssize_t ignored =
        ::write(static_cast<int>(file), text.data(), text.size());
}

void CloseAppendFile(AppendFile file) {
    if (file >= 0) {
        ::close(static_cast<int>(file));
    }
}

std::tm ToLocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace t9l53
