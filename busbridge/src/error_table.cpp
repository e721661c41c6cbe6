#include "error_table.h"

#include <array>

namespace busbridge {

namespace {

// Indexed by code; null where the code has no text of its own. The spelling is the one callers
// have always seen (and may compare against), trailing blank of code 1 included.
constexpr std::array<const char*, 34> kErrorTexts = {
    "There are no Errors",                                  // 0
    "Illegal LPT port ",                                    // 1
    "Illegal bit transmission",                             // 2
    "Arbitration lost",                                     // 3
    "TIME OUT: during bit transmission",                    // 4
    "TIME OUT: Acknowledge Receiver, IC does not respond",  // 5
    "Cannot start, lines not free",                         // 6
    "error in IIC constructor",                             // 7
    "could not generate STOP condition",                    // 8
    "IIC Device not available anymore",                     // 9
    nullptr,                                                // 10
    "USB command error",                                    // 11
    "USB write error",                                      // 12
    "USB read error",                                       // 13
    "IIC Device not present",                               // 14
    "IIC Device not present",                               // 15
    "Not working on this OS",                               // 16
    "GevVersionEx() failed",                                // 17
    "Invalid handle",                                       // 18
    "Giveiopar driver missing",                             // 19
    "No lpt device",                                        // 20
    "Illegal port number",                                  // 21
    "USB device not found",                                 // 22
    "Max devices exeeded",                                  // 23
    nullptr,                                                // 24
    "USB device unplugged",                                 // 25
    nullptr,                                                // 26
    nullptr,                                                // 27
    nullptr,                                                // 28
    nullptr,                                                // 29
    nullptr,                                                // 30
    nullptr,                                                // 31
    nullptr,                                                // 32
    "Maximum data length of 64 exceeded",                   // 33
};

constexpr const char* kUnrecognised = "Unrecognised error code";

}  // namespace

const char* ErrorText(std::int16_t code) {
    if (code < 0 || static_cast<std::size_t>(code) >= kErrorTexts.size()) {
        return kUnrecognised;
    }
    const char* text = kErrorTexts[static_cast<std::size_t>(code)];
    return text != nullptr ? text : kUnrecognised;
}

}  // namespace busbridge
