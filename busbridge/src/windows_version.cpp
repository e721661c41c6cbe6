#include "windows_version.h"

#include <windows.h>

#include <vector>

namespace busbridge {

VersionTriple ReadFileVersion(const char* path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0) {
        return {};
    }
    std::vector<std::uint8_t> info(size);
    if (!GetFileVersionInfoA(path, 0, size, info.data())) {
        return {};
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixed_size = 0;
    char root_block[] = "\\";
    if (!VerQueryValueA(info.data(), root_block, reinterpret_cast<void**>(&fixed), &fixed_size) ||
        fixed == nullptr || fixed_size < sizeof(VS_FIXEDFILEINFO)) {
        return {};
    }
    return {HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
            HIWORD(fixed->dwFileVersionLS)};
}

namespace platform {

std::int16_t CheckOperatingSystem() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    const bool succeeded = GetVersionExA(&info) != FALSE;
    return ClassifyOperatingSystem(succeeded, info.dwPlatformId, info.dwMajorVersion);
}

}  // namespace platform
}  // namespace busbridge
