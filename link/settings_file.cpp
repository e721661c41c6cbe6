// Reading a settings file: only a regular file of sane size, in pieces of at most 99 characters,
// each applied on its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "file_cause.h"
#include "link_settings.h"

namespace t9l53 {
namespace {

// Lines are taken in pieces of at most 99 characters, as a 100-byte line buffer holds them.
constexpr std::size_t kPieceLength = 99;
// A settings file is a few lines; anything longer is not one, and is not read to its end.
constexpr std::size_t kMaxSettingsFileSize = std::size_t{1} << 20;
constexpr std::size_t kReadChunkSize = 4096;
constexpr unsigned kNotAFileCause = 5;  // access denied
constexpr unsigned kTooLargeCause = 1;  // an unclassified failure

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

// The whole file, at most kMaxSettingsFileSize bytes; a read error is a failure, not an end.
unsigned ReadAll(int file, std::string& text) {
    char chunk[kReadChunkSize];
    for (;;) {
        const ssize_t count = read(file, chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return OpenFailureCause(errno);
        }
        if (count == 0) {
            return 0;
        }
        if (text.size() + static_cast<std::size_t>(count) > kMaxSettingsFileSize) {
            return kTooLargeCause;
        }
        text.append(chunk, static_cast<std::size_t>(count));
    }
}

}  // namespace

unsigned OpenFailureCause(int errorNumber) {
    return SettingsCauseFromErrno(errorNumber);
}

unsigned ReadSettingsFile(const char* path, LinkSettings& settings) {
    // Not blocking on open: a pipe without a writer would hold the program here for ever.
    const Descriptor file(open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        return OpenFailureCause(errno);
    }
    struct stat info {};
    if (fstat(file.get(), &info) != 0) {
        return OpenFailureCause(errno);
    }
    // A folder, a pipe or a device is no settings file; a device such as /dev/zero never ends.
    if (!S_ISREG(info.st_mode)) {
        return kNotAFileCause;
    }
    std::string text;
    if (const unsigned cause = ReadAll(file.get(), text); cause != 0) {
        return cause;
    }
    // Applied only once the whole file is read: a file that fails part-way changes nothing.
    LinkSettings read = settings;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineEnd = text.find('\n', start);
        const std::size_t pieceEnd = std::min(
            lineEnd == std::string::npos ? text.size() : lineEnd + 1, start + kPieceLength);
        ApplySettingsLine(std::string_view(text).substr(start, pieceEnd - start), read);
        start = pieceEnd;
    }
    settings = read;
    return 0;
}

}  // namespace t9l53
