// The emulator's trace lines of one register access of the camera at 0x70, as tests expect them.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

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

// The writes a message names after "written: " ("0x10 to 0x1A, 0x00 to 0x60..0x62" up to the
// next ';' or the end), one trace line each; a run that does not parse ends the list with
// "unparsed: " and the rest.
inline std::vector<std::string> WritesNamedIn(const std::string& message) {
    std::vector<std::string> writes;
    const std::size_t start = message.find("written: ");
    if (start == std::string::npos) {
        return writes;
    }
    const std::size_t from = start + 9;
    const std::string runs = message.substr(from, message.find(';', from) - from);
    std::size_t at = 0;
    while (at < runs.size()) {
        unsigned value = 0;
        unsigned first = 0;
        unsigned last = 0;
        int used = 0;
        const char* text = runs.c_str() + at;
        if (std::sscanf(text, "0x%2X to 0x%2X..0x%2X%n", &value, &first, &last, &used) != 3) {
            used = 0;
            if (std::sscanf(text, "0x%2X to 0x%2X%n", &value, &first, &used) != 2 || used == 0) {
                writes.push_back("unparsed: " + std::string(text));
                break;
            }
            last = first;
        }
        for (unsigned registerNumber = first; registerNumber <= last; ++registerNumber) {
            writes.push_back(RegisterWrite(registerNumber, value));
        }
        at += static_cast<std::size_t>(used) + 2;  // ", "
    }
    return writes;
}

}  // namespace t9l53::trace
