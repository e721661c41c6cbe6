// The texts of the start-up failures and of the full register read: the design's first line,
// then the cause in words and what happens now. No window code.
#pragma once

#include <cstdint>
#include <string>

#include "camera_parameter_table.h"

namespace t9l53 {

inline constexpr const char* kCameraNotAccessed = "Could not access Camera, continue anyway";
inline constexpr const char* kRegistersNotRead = "Could not read registers from Camera";
inline constexpr const char* kOpensWithDefaults =
    "The window opens with the program's default values; nothing shown is from the camera.";

// "Could not access Camera, continue anyway", the cause, kOpensWithDefaults.
std::string CameraNotAccessedText(const std::string& cause);

// "Could not read registers from Camera", the failed register with its name and the cause, and
// which rows show what: at start-up the program's defaults, later the values shown before.
std::string RegistersNotReadText(const CameraParameterTable& table, std::uint8_t failedRegister,
                                 const std::string& cause, bool atStartup);

// "0x0A (Name)" for a register, the name of its first row.
std::string NamedRegister(const CameraParameterTable& table, std::uint8_t registerNumber);

// Writes "quorin_gui_T9L53: cause" to standard error unless `echoed` (the cause written last,
// which it updates) is the same, so a technician starting the window from a shell sees it once.
void EchoCauseOnce(const std::string& cause, std::string& echoed);

}  // namespace t9l53
