#include "hex_bytes.h"

#include <cctype>

namespace t9l53::emu {

namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

int DigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = std::tolower(static_cast<unsigned char>(c));
    if (lower >= 'a' && lower <= 'f') {
        return lower - 'a' + 10;
    }
    return -1;
}

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

std::string_view WithoutPrefix(std::string_view token) {
    if (token.size() >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
    }
    return token;
}

}  // namespace

std::string FormatHexBytes(std::span<const std::uint8_t> bytes) {
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::uint8_t byte : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (IsSeparator(text[pos])) {
            ++pos;
            continue;
        }
        std::size_t end = pos;
        while (end < text.size() && !IsSeparator(text[end])) {
            ++end;
        }
        const std::string_view digits = WithoutPrefix(text.substr(pos, end - pos));
        if (digits.empty() || digits.size() % 2 != 0) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = DigitValue(digits[i]);
            const int low = DigitValue(digits[i + 1]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        pos = end;
    }
    if (bytes.empty()) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::uint8_t> ParseHexByte(std::string_view text) {
    const std::string_view digits = WithoutPrefix(text);
    if (digits.empty() || digits.size() > 2) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + digit;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace t9l53::emu
