// Reads a settings line the way a scanf format does, one directive at a time: shared by the
// settings parser and its lint, so that both see the same values.
#pragma once

#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

namespace t9l53 {

// Reads a line the way a scanf format does, one directive at a time.
class ScanfCursor {
  public:
    explicit ScanfCursor(std::string_view text) : text_(text) {}

    void SkipSpace() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            ++pos_;
        }
    }
    bool Literal(std::string_view expected) {
        if (text_.substr(pos_, expected.size()) != expected) {
            return false;
        }
        pos_ += expected.size();
        return true;
    }
    // " key = " as a format: the key, white space, "=", white space.
    bool KeyAndEquals(std::string_view key) {
        if (!Literal(key)) {
            return false;
        }
        SkipSpace();
        if (!Literal("=")) {
            return false;
        }
        SkipSpace();
        return true;
    }

    // %d
    std::optional<std::int32_t> Decimal() {
        SkipSpace();
        const bool negative = Sign();
        std::int64_t magnitude = 0;
        std::size_t digits = 0;
        for (; pos_ < text_.size() && IsDigit(text_[pos_]); ++pos_, ++digits) {
            if (magnitude <= kDecimalLimit) {
                magnitude = magnitude * 10 + (text_[pos_] - '0');
            }
        }
        if (digits == 0 || magnitude > kDecimalLimit) {
            return std::nullopt;
        }
        const std::int64_t value = negative ? -magnitude : magnitude;
        if (value > INT32_MAX) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }

    // %X, taken modulo 2^32 as an unsigned conversion does.
    std::optional<std::uint32_t> Hexadecimal() {
        SkipSpace();
        const bool negative = Sign();
        if (text_.substr(pos_, 2) == "0x" || text_.substr(pos_, 2) == "0X") {
            if (pos_ + 2 < text_.size() && IsHexDigit(text_[pos_ + 2])) {
                pos_ += 2;
            }
        }
        std::uint32_t value = 0;
        std::size_t digits = 0;
        for (; pos_ < text_.size() && IsHexDigit(text_[pos_]); ++pos_, ++digits) {
            value = (value << 4) | HexDigitValue(text_[pos_]);
        }
        if (digits == 0) {
            return std::nullopt;
        }
        return negative ? 0u - value : value;
    }

    // What the directives so far have not taken.
    std::string_view Rest() const { return text_.substr(pos_); }

    // %s: the run of characters up to the next white space.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

  private:
    static constexpr std::int64_t kDecimalLimit = std::int64_t{INT32_MAX} + 1;

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
    static std::uint32_t HexDigitValue(char c) {
        if (IsDigit(c)) {
            return static_cast<std::uint32_t>(c - '0');
        }
        return static_cast<std::uint32_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    bool Sign() {
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            return text_[pos_++] == '-';
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace t9l53
