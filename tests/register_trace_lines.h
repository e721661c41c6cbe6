// The emulator's trace lines of one register access of the camera at 0x70, as tests expect them.
#pragma once

#include <cstdio>
#include <string>

namespace t9l53::trace {

inline std::string RegisterWrite(unsigned registerNumber, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "W 70 30 %02X %02X", registerNumber, value);
    return text;
}

inline std::string RegisterRead(unsigned registerNumber, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, "R 70 31 %02X : %02X", registerNumber, value);
    return text;
}

}  // namespace t9l53::trace
