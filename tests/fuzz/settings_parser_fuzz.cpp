// Feeds arbitrary bytes to the settings reader as a file, and checks it against reading the
// same bytes the way a 100-byte fgets buffer takes them: the same settings, whatever the bytes.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link_settings.h"

namespace {

int ScratchFile() {
    static const int descriptor = memfd_create("t9l53-fuzz-settings", MFD_CLOEXEC);
    return descriptor;
}

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool Same(const t9l53::LinkSettings& a, const t9l53::LinkSettings& b) {
    return a.dongle == b.dongle && a.speed == b.speed && a.device == b.device && a.debug == b.debug;
}

// The pieces a C stream hands out with fgets into 100 bytes, each applied as a C string.
t9l53::LinkSettings ReadWithFgets(std::string_view text) {
    t9l53::LinkSettings settings;
    if (text.empty()) {
        return settings;
    }
    std::string copy(text);
    std::FILE* stream = fmemopen(copy.data(), copy.size(), "r");
    Check(stream != nullptr, "memory stream opened");
    char piece[100];
    while (std::fgets(piece, sizeof piece, stream) != nullptr) {
        t9l53::ApplySettingsLine(piece, settings);
    }
    std::fclose(stream);
    return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    t9l53::LinkSettings oneLine;
    t9l53::ApplySettingsLine(text, oneLine);

    const int scratch = ScratchFile();
    Check(scratch >= 0, "scratch file made");
    Check(ftruncate(scratch, 0) == 0 &&
              pwrite(scratch, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size()),
          "scratch file written");
    const std::string path = "/proc/self/fd/" + std::to_string(scratch);
    t9l53::LinkSettings fromFile;
    Check(t9l53::ReadSettingsFile(path.c_str(), fromFile) == 0, "a small regular file is read");
    Check(Same(fromFile, ReadWithFgets(text)), "read as a line buffer takes it");
    return 0;
}
