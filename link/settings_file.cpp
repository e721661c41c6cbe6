// Reading settings.cfg: pieces of at most 99 characters, each applied on its own.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "link_settings.h"

namespace t9l53 {
namespace {

constexpr int kPieceBufferSize = 100;  // 99 characters and the terminating zero

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

unsigned OpenFailureCause(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case EINVAL:
        case ELOOP:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;
        case EBUSY:
        case ETXTBSY:
            return 11;
        default:
            return 1;
    }
}

unsigned ReadSettingsFile(const char* path, LinkSettings& settings) {
    errno = 0;
    FilePointer file(std::fopen(path, "r"));
    if (!file) {
        return OpenFailureCause(errno);
    }
    // A directory opens for reading here but is no file to read.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISDIR(info.st_mode)) {
        return OpenFailureCause(EISDIR);
    }
    char piece[kPieceBufferSize];
    while (std::fgets(piece, sizeof piece, file.get()) != nullptr) {
        ApplySettingsLine(piece, settings);
    }
    return 0;
}

}  // namespace t9l53
