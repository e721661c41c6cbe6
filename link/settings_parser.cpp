// The settings file's line syntax. Values are read the way the C library's scanf reads
// "speed = %d", "device = 0x%X" and "debug = %d", without its undefined behaviour on numbers
// out of range: a decimal outside the signed 32-bit range is unreadable, a hexadecimal number
// keeps its low bits.
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adapter_backends.h"
#include "link_settings.h"

namespace t9l53 {
namespace {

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

    // %s: the run of characters up to the next white space.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

  private:
    static constexpr std::int64_t kDecimalLimit = std::int64_t{INT32_MAX} + 1;

    static bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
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

std::optional<std::int32_t> ReadDecimalValue(std::string_view line, std::string_view key) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals(key)) {
        return std::nullopt;
    }
    return cursor.Decimal();
}

std::optional<std::uint32_t> ReadPrefixedHexValue(std::string_view line, std::string_view key) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals(key) || !cursor.Literal("0x")) {
        return std::nullopt;
    }
    return cursor.Hexadecimal();
}

// "bus = 1" names /dev/i2c-1; "bus = /dev/..." names a node by its path. Nothing outside /dev
// is accepted: the link opens the node for writing.
std::optional<std::string> ReadBusValue(std::string_view line) {
    ScanfCursor cursor(line);
    if (!cursor.KeyAndEquals("bus")) {
        return std::nullopt;
    }
    const std::string_view word = cursor.Word();
    constexpr std::size_t kMaxBusDigits = 9;
    if (!word.empty() && word.size() <= kMaxBusDigits &&
        word.find_first_not_of("0123456789") == std::string_view::npos) {
        const auto number = std::stoul(std::string(word));
        return "/dev/i2c-" + std::to_string(number);
    }
    constexpr std::string_view kDeviceFolder = "/dev/";
    if (!word.starts_with(kDeviceFolder) || word.size() == kDeviceFolder.size()) {
        return std::nullopt;
    }
    for (std::size_t start = 0; start != std::string_view::npos;) {
        const std::size_t end = word.find('/', start);
        const std::string_view part = word.substr(start, end - start);
        if (part == "..") {
            return std::nullopt;
        }
        start = end == std::string_view::npos ? end : end + 1;
    }
    return std::string(word);
}

}  // namespace

std::string AdapterDisplayName(const LinkSettings& settings) {
    const AdapterBackEnd& backEnd = AdapterBackEndOf(settings.dongle);
    std::string name(backEnd.displayName);
    if (backEnd.nameShowsBus && !settings.bus.empty()) {
        name += ' ';
        name += settings.bus;
    }
    return name;
}

std::string_view DongleDisplayName(std::int32_t kind) {
    return AdapterBackEndOf(kind).displayName;
}

std::optional<std::int32_t> ShownBusSpeed(const LinkSettings& settings) {
    return AdapterBackEndOf(settings.dongle).shownSpeed(settings.speed);
}

namespace {

// The keys, in the order a line is matched against them; each reads its own value.
struct SettingsKey {
    std::string_view name;
    void (*apply)(std::string_view line, LinkSettings& settings);
};

constexpr SettingsKey kSettingsKeys[] = {
    {"dongle",
     [](std::string_view line, LinkSettings& settings) {
         if (const auto kind = FindDongleKeyword(line)) {
             settings.dongle = *kind;
         }
     }},
    {"speed",
     [](std::string_view line, LinkSettings& settings) {
         if (const auto value = ReadDecimalValue(line, "speed")) {
             settings.speed = *value;
         }
     }},
    {"device",
     [](std::string_view line, LinkSettings& settings) {
         if (const auto value = ReadPrefixedHexValue(line, "device")) {
             settings.device = static_cast<std::uint8_t>(*value & 0xFFu);
         }
     }},
    {"debug",
     [](std::string_view line, LinkSettings& settings) {
         if (const auto value = ReadDecimalValue(line, "debug")) {
             settings.debug = *value;
         }
     }},
    {"bus",
     [](std::string_view line, LinkSettings& settings) {
         if (auto value = ReadBusValue(line)) {
             settings.bus = std::move(*value);
         }
     }},
};

}  // namespace

std::vector<std::string_view> SettingsKeyNames() {
    std::vector<std::string_view> names;
    for (const SettingsKey& key : kSettingsKeys) {
        names.push_back(key.name);
    }
    return names;
}

void ApplySettingsLine(std::string_view line, LinkSettings& settings) {
    // The C library's string functions stop at a zero byte; so does the line.
    line = line.substr(0, line.find('\0'));
    for (const SettingsKey& key : kSettingsKeys) {
        if (line.starts_with(key.name)) {
            key.apply(line, settings);
            return;
        }
    }
}

}  // namespace t9l53
