// The fixed English texts of the error codes.
#pragma once

#include <cstdint>

namespace busbridge {

inline constexpr std::int16_t kNoError = 0;
inline constexpr std::int16_t kDeviceNotAvailable = 9;
inline constexpr std::int16_t kUnknownTransferKind = 10;
inline constexpr std::int16_t kUsbCommandError = 11;
inline constexpr std::int16_t kUsbWriteError = 12;
inline constexpr std::int16_t kUsbReadError = 13;
inline constexpr std::int16_t kDeviceNotPresent = 15;
inline constexpr std::int16_t kNotWorkingOnThisOs = 16;
inline constexpr std::int16_t kVersionQueryFailed = 17;
inline constexpr std::int16_t kInvalidHandle = 18;
inline constexpr std::int16_t kNoLptDevice = 20;
inline constexpr std::int16_t kUsbDeviceNotFound = 22;
inline constexpr std::int16_t kMaxDevicesExceeded = 23;
// Our addition: the adapter went away (unplugged) while it was open.
inline constexpr std::int16_t kUsbDeviceUnplugged = 25;
inline constexpr std::int16_t kMaximumLengthExceeded = 33;

// The text of `code`; "Unrecognised error code" for every code without one of its own.
const char* ErrorText(std::int16_t code);

}  // namespace busbridge
