// Windows version information: the operating-system check of IICInit and the file version of
// the WinUSB driver reported by GetVersions.
#pragma once

#include <cstdint>

#include "usb_pipes.h"

namespace busbridge {

// Platform identifiers of the ANSI version record.
inline constexpr std::uint32_t kPlatformWin9x = 1;
inline constexpr std::uint32_t kPlatformNt = 2;

// 0 when the library can work on the system the version query described, 17 when the query
// failed, 16 on NT 4 (its WinUSB and SetupAPI lack what the adapter needs). Every other system,
// the 9x family included, passes.
constexpr std::int16_t ClassifyOperatingSystem(bool query_succeeded, std::uint32_t platform_id,
                                               std::uint32_t major_version) {
    if (!query_succeeded) {
        return 17;
    }
    if (platform_id == kPlatformNt && major_version == 4) {
        return 16;
    }
    return 0;
}

// The file version of `path` (most significant part first: the high and low word of the
// most significant double word, the high word of the least significant one); each part 0xFFFF
// when the file is missing or carries no version information.
VersionTriple ReadFileVersion(const char* path);

}  // namespace busbridge
