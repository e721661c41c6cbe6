// The names the program uses on Linux and other POSIX systems.
#pragma once

// The calling convention of FTDI's D2XX calls.
#define T9L53_D2XX_CALL

namespace t9l53 {

inline constexpr const char* kSettingsPath = "./settings.cfg";
inline constexpr const char* kI2cApiLibraryName = "libi2capi32.so";
// FTDI's Linux library carries the D2XX calls as well as LibFT4222's.
inline constexpr const char* kD2xxLibraryName = "libft4222.so";
inline constexpr const char* kFt4222LibraryName = "libft4222.so";

}  // namespace t9l53
