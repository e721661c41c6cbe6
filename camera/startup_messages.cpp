#include "startup_messages.h"

#include <cstdio>

#include "parameter_names.h"

namespace t9l53 {

std::string NamedRegister(const CameraParameterTable& table, std::uint8_t registerNumber) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(registerNumber));
    std::string named = text;
    for (const ParameterEntry& row : table.Rows()) {
        if (row.registerNumber == registerNumber) {
            if (const std::string_view name = ParameterName(row.id); !name.empty()) {
                named += " (" + std::string(name) + ")";
            }
            break;
        }
    }
    return named;
}

std::string CameraNotAccessedText(const std::string& cause) {
    std::string text = kCameraNotAccessed;
    if (!cause.empty()) {
        text += "\n" + cause;
    }
    return text + "\n" + kOpensWithDefaults;
}

std::string RegistersNotReadText(const CameraParameterTable& table, std::uint8_t failedRegister,
                                 const std::string& cause, bool atStartup) {
    char from[8];
    std::snprintf(from, sizeof from, "0x%02X", static_cast<unsigned>(failedRegister));
    std::string text = std::string(kRegistersNotRead) + "\nReading register " +
                       NamedRegister(table, failedRegister) + " failed";
    if (!cause.empty()) {
        text += ": " + cause;
    }
    text += std::string("\nRegisters from ") + from + " on were not read from the camera: they " +
            (atStartup ? "show the program's defaults." : "keep the values shown before.");
    return text;
}

void EchoCauseOnce(const std::string& cause, std::string& echoed) {
    if (cause.empty() || cause == echoed) {
        return;
    }
    echoed = cause;
    std::fprintf(stderr, "quorin_gui_T9L53: %s\n", cause.c_str());
    std::fflush(stderr);
}

}  // namespace t9l53
