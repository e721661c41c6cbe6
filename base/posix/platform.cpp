// The link's calls into a POSIX system.
#include "platform.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace t9l53 {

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
