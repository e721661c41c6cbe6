#include "number_arguments.h"

#include <charconv>

#include "hex_text.h"
#include "parameter_names.h"

namespace t9l53 {

std::optional<std::uint32_t> ParseNumber(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

RowChoice ChooseRow(const CameraParameterTable& table, std::string_view text) {
    if (const auto id = FindParameterByName(text)) {
        return {table.FindById(*id), {}};
    }
    const auto number = ParseNumber(text);
    if (!number) {
        return {nullptr,
                "'" + std::string(text) + "' is neither a parameter name nor a register number"};
    }
    if (*number > 0xFF) {
        return {nullptr, "register number " + std::string(text) + " is larger than 0xFF"};
    }
    const auto registerNumber = static_cast<std::uint8_t>(*number);
    const ParameterEntry* row = table.FindById(table.FindByRegister(registerNumber));
    if (row == nullptr) {
        return {nullptr,
                "register " + HexByte(registerNumber) + " has no row in the parameter table"};
    }
    return {row, {}};
}

std::optional<std::string> RefuseValue(const ParameterEntry& row, std::uint32_t value) {
    if (value > row.maximum || value < row.minimum) {
        return "value " + HexByte(value) + " is outside the range " + HexByte(row.minimum) +
               " to " + HexByte(row.maximum) + " of " + DescribeRow(row);
    }
    return std::nullopt;
}

std::string HexByte(std::uint32_t value) {
    return FormatHex(static_cast<unsigned>(value), 2);
}

std::string DescribeRow(const ParameterEntry& row) {
    return std::string(ParameterName(row.id)) + " (register " + HexByte(row.registerNumber) + ")";
}

}  // namespace t9l53
