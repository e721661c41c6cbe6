// The names the program uses on Windows.
#pragma once

// The calling convention of FTDI's D2XX calls.
#define T9L53_D2XX_CALL __stdcall

namespace t9l53 {

inline constexpr const char* kSettingsPath = ".\\settings.cfg";
inline constexpr const char* kI2cApiLibraryName = "i2capi32.dll";
// FTDI ships D2XX as ftd2xx.dll for both word sizes, and LibFT4222 under a name per word size.
inline constexpr const char* kD2xxLibraryName = "ftd2xx.dll";
inline constexpr const char* kFt4222LibraryName =
    sizeof(void*) == 8 ? "LibFT4222-64.dll" : "LibFT4222.dll";

}  // namespace t9l53
