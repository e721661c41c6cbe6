// The adapter in use and the values of settings.cfg.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform_names.h"

namespace t9l53 {

enum DongleKind : std::int32_t {
    I2CKESTRONEL = 0,     // the maker's USB dongle through busbridge
    I2CBIRD = 1,          // i2capi32, "I2cBird" interface
    I2CFT4222 = 2,        // FT4222 through FTDI's libraries
    I2CKESTRONEL_NG = 3,  // next-generation dongle: recognised, no transport
    I2CDEV = 4,           // any Linux kernel I2C master through /dev/i2c-N
};
// How many kinds there are: the last one + 1. The adapter table (adapter_backends.cpp) has one
// row for each.
inline constexpr std::size_t kDongleKindCount = I2CDEV + 1;

struct LinkSettings {
    DongleKind dongle = I2CKESTRONEL;
    std::int32_t speed = 100000;  // bit/s
    std::uint8_t device = 0x70;   // 8-bit form of the camera's I2C address
    std::int32_t debug = 0;       // FT4222: not 0 opens and closes around every access
    std::string bus;              // Linux I2C bus: its device node ("/dev/i2c-1"); empty: none set
};

// The display name of a kind ("Kestronel I2C Dongle", ...); unknown kinds give "".
std::string_view DongleDisplayName(std::int32_t kind);

// The bus speed the title line shows for these settings, in bit/s: the maker's dongle runs at
// a fixed low rate whatever they say; none for a Linux I2C bus, whose speed the kernel sets.
std::optional<std::int32_t> ShownBusSpeed(const LinkSettings& settings);

// The adapter as the title line and the tool name it: the display name, and for the Linux I2C
// bus its device node ("Linux I2C bus /dev/i2c-1").
std::string AdapterDisplayName(const LinkSettings& settings);

// The settings in force for this run (defaults until ConnectLink has read the file).
const LinkSettings& CurrentLinkSettings();

// The file ConnectLink reads is kSettingsPath (platform_names.h): settings.cfg in the working
// directory, spelled as opened.

// Applies one line (or one 99-character piece of a longer line) of the settings file. Lines
// that do not begin with a key, or whose value cannot be read, leave the settings unchanged.
void ApplySettingsLine(std::string_view line, LinkSettings& settings);

// The keys of the settings file, in the order lines are matched against them.
std::vector<std::string_view> SettingsKeyNames();

// Reads a settings file over `settings`. Returns 0, or the cause number of the open failure
// as the technician's message shows it (2 missing, 3 bad path, 4 too many files, 5 denied,
// 11 held by another program, 1 anything else).
unsigned ReadSettingsFile(const char* path, LinkSettings& settings);

// Maps an errno value of a failed open onto that cause number.
unsigned OpenFailureCause(int errorNumber);

}  // namespace t9l53
