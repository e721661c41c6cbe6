// Bytes as the emulator prints and takes them: upper-case hexadecimal pairs, single spaces.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace t9l53::emu {

// "30 1F 80" for {0x30, 0x1F, 0x80}; empty for no bytes.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes);

// Parses bytes written as hexadecimal pairs separated by blanks or commas, each with or
// without "0x" ("31 0A", "0x31,0x0A", "310A"). Empty or malformed text gives nothing.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);

// One byte written as "0x70", "70" or "0X70"; nothing when it is not a byte.
std::optional<std::uint8_t> ParseHexByte(std::string_view text);

}  // namespace t9l53::emu
