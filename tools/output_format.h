// How the tool prints what it read: aligned columns for people, JSON for scripts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "camera_parameter_table.h"

namespace t9l53 {

using TextTable = std::vector<std::vector<std::string>>;

// One line per row; every column but the last padded to its widest cell plus two blanks.
std::string FormatAlignedTable(const TextTable& table);

// A bus speed in bit/s as the window's title says it: whole kHz ("6kHz" for 6300), below 1 kHz
// in Hz ("400Hz").
std::string BusSpeedText(std::int32_t bitsPerSecond);

// A JSON string literal of `text` (quotes, backslashes and control characters escaped).
std::string JsonString(std::string_view text);
// A JSON object from pairs whose values are already JSON text, on one line.
std::string JsonObject(const std::vector<std::pair<std::string_view, std::string>>& members);

// The dump: name, register, value and maximum of each row, in the order given. A read that
// failed ends it with its row, the value "error" (JSON: null).
std::string FormatDumpTable(std::span<const ParameterEntry> rows,
                            const ParameterEntry* failed = nullptr);
std::string FormatDumpJson(std::span<const ParameterEntry> rows,
                           const ParameterEntry* failed = nullptr);

// What `info` reports.
struct CameraInfo {
    std::uint8_t firmwareMajor = 0;
    std::uint8_t firmwareMinor = 0;
    std::uint8_t cameraType = 0;
    std::uint8_t frameRate = 0;
    std::array<std::uint8_t, 16> serial{};
    std::string adapter;                // the dongle's display name
    std::uint8_t address = 0;           // 8-bit form
    std::optional<std::int32_t> speed;  // bit/s; none where the kernel driver sets it
    std::string settingsFile;           // the file read; empty: none, the defaults serve
    std::string settingsFileText;       // how the aligned lines name it
    std::size_t settingsWarnings = 0;   // lines of it ignored or only partly read
};
std::string FormatInfoText(const CameraInfo& info);
std::string FormatInfoJson(const CameraInfo& info);

}  // namespace t9l53
