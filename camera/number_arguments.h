// What a user types for a register or a value: a parameter name or a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "camera_parameter_table.h"

namespace t9l53 {

// "0x1F" / "0X1f" (hexadecimal) or "31" (decimal); nothing for anything else or for a number
// that does not fit 32 bits. Signs, blanks and empty digits are refused.
std::optional<std::uint32_t> ParseNumber(std::string_view text);

// A row chosen on the command line, or why none could be.
struct RowChoice {
    const ParameterEntry* row = nullptr;
    std::string error;  // set when `row` is null
};

// The row named by `text`: a `ParameterId` enumerator name in any case ("brightness") or a
// register number ("0x00", "0"). A register without a row is refused like an unknown name.
RowChoice ChooseRow(const CameraParameterTable& table, std::string_view text);

// Why `value` may not be written to `row` (above its maximum, or no byte); nothing when it may.
std::optional<std::string> RefuseValue(const ParameterEntry& row, std::uint32_t value);

// "0x%02X".
std::string HexByte(std::uint32_t value);

// "Gamma1 (register 0x03)": how messages name a row.
std::string DescribeRow(const ParameterEntry& row);

}  // namespace t9l53
