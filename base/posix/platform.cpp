// The link's calls into a POSIX system.
#include "platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace t9l53 {
namespace {

constexpr char kNotLogTarget[] = "neither a regular file nor a pipe";

bool IsLogTarget(const struct stat& info) {
    return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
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

bool NothingAt(const char* path) {
    struct stat info {};
    return ::stat(path, &info) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

namespace {

// A sticky folder anyone may write to (/tmp): a link there may have been planted by another user.
bool InSharedStickyFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & S_ISVTX) != 0 &&
           (info.st_mode & S_IWOTH) != 0;
}

}  // namespace

AppendFile OpenAppendFile(const std::string& path, std::string& error) {
    // A device is refused before it is opened: opening one may already act (a watchdog starts).
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !IsLogTarget(info)) {
        error = kNotLogTarget;
        return kNoAppendFile;
    }
    // Non-blocking, so that a FIFO nobody reads fails at once (ENXIO) instead of waiting for ever.
    const int noFollow = InSharedStickyFolder(path) ? O_NOFOLLOW : 0;
    const int descriptor =
        ::open(path.c_str(),
               O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow, 0644);
    if (descriptor < 0) {
        error = errno == ENXIO ? "a pipe nobody reads" : std::strerror(errno);
        return kNoAppendFile;
    }
    // Whatever was swapped in between the two looks is checked once more.
    if (::fstat(descriptor, &info) != 0 || !IsLogTarget(info)) {
        ::close(descriptor);
        error = kNotLogTarget;
        return kNoAppendFile;
    }
    // Writes block again: a reader that lags behind slows the camera work, but loses no line.
    ::fcntl(descriptor, F_SETFL, O_APPEND);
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
