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
#include "scanf_cursor.h"

namespace t9l53 {
namespace {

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
    return BusNodeOf(cursor.Word());
}

}  // namespace

std::optional<std::string> BusNodeOf(std::string_view word) {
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
