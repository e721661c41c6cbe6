/*
 * Keeps the starting row of each camera register and answers lookups on a table copied from those
 * rows. Every read by identifier goes through one linear search: the four accessors reach it
 * through a shared field reader, and storing reaches it through a writable variant. An identifier
 * without a row gives a fixed answer or no effect, not an error. Roles and role counts come from
 * the constant starting rows instead, so they do not depend on what a table holds at the moment.
 * Nothing here talks to the camera or takes a lock.
 */
#include "camera_parameter_table.h"

#include <algorithm>
#include <utility>

namespace t9l53 {

// clang-format off
const ParameterRows kInitialParameterRows = {{
    {Brightness, 0x00, 0x80, 0x00, 0xFF, RowRole::Control},  // row 0
    {Contrast, 0x01, 0x40, 0x00, 0xFF, RowRole::Control},  // row 1
    {Mirror, 0x02, 0x01, 0x00, 0x03, RowRole::Control},  // row 2
    {Gamma1, 0x03, 0x00, 0x00, 0x11, RowRole::Control},  // row 3
    {Black1, 0x04, 0x00, 0x00, 0x14, RowRole::Control},  // row 4
    {Gamma2, 0x05, 0x00, 0x00, 0x11, RowRole::Control},  // row 5
    {Black2, 0x06, 0x00, 0x00, 0x14, RowRole::Control},  // row 6
    {Hue, 0x07, 0x80, 0x00, 0xFF, RowRole::Control},  // row 7
    {Saturation, 0x08, 0x2E, 0x00, 0xFF, RowRole::Control},  // row 8
    {AeTarget, 0x09, 0x80, 0x00, 0xFF, RowRole::Control},  // row 9
    {AeUpSpeed, 0x0A, 0x03, 0x00, 0xFF, RowRole::Control},  // row 10
    {AeDownSpeed, 0x0B, 0x03, 0x00, 0xFF, RowRole::Control},  // row 11
    {AeHysteresis, 0x0C, 0x0C, 0x00, 0xFF, RowRole::Control},  // row 12
    {DigitalGainLimit, 0x0D, 0x18, 0x00, 0xFF, RowRole::Control},  // row 13
    {AnalogGainLimit, 0x0E, 0x20, 0x00, 0x7F, RowRole::Control},  // row 14
    {AeMode, 0x0F, 0x00, 0x00, 0x03, RowRole::Control},  // row 15
    {Gain, 0x10, 0x10, 0x00, 0xFF, RowRole::Control},  // row 16
    {Exposure, 0x11, 0x80, 0x00, 0xFF, RowRole::Control},  // row 17
    {ShutterSpeed, 0x12, 0x0D, 0x00, 0x37, RowRole::Control},  // row 18
    {AntiFlicker, 0x13, 0x00, 0x00, 0x06, RowRole::Control},  // row 19
    {BlcWindowShow, 0x14, 0x00, 0x00, 0x01, RowRole::Control},  // row 20
    {BlcWindowWeight, 0x15, 0x08, 0x00, 0x3F, RowRole::Control},  // row 21
    {BlcWindowX, 0x16, 0x28, 0x00, 0x78, RowRole::Control},  // row 22
    {BlcWindowY, 0x17, 0x28, 0x00, 0x78, RowRole::Control},  // row 23
    {BlcWindowWidth, 0x18, 0x50, 0x00, 0x78, RowRole::Control},  // row 24
    {BlcWindowHeight, 0x19, 0x50, 0x00, 0x78, RowRole::Control},  // row 25
    {WbMode, 0x1A, 0x00, 0x00, 0xFF, RowRole::Control},  // row 26
    {AwbWindowShow, 0x1B, 0x00, 0x00, 0x01, RowRole::Control},  // row 27
    {AwbWindowX, 0x1C, 0x00, 0x00, 0x78, RowRole::Control},  // row 28
    {AwbWindowY, 0x1D, 0x00, 0x00, 0x78, RowRole::Control},  // row 29
    {AwbWindowWidth, 0x1E, 0x78, 0x00, 0x78, RowRole::Control},  // row 30
    {AwbWindowHeight, 0x1F, 0x78, 0x00, 0x78, RowRole::Control},  // row 31
    {AwbSpeed, 0x20, 0x03, 0x00, 0xFF, RowRole::Control},  // row 32
    {AwbHysteresis, 0x21, 0x04, 0x00, 0xFF, RowRole::Control},  // row 33
    {RedGainLow, 0x22, 0x5D, 0x00, 0xFF, RowRole::Control},  // row 34
    {RedGainHigh, 0x23, 0x00, 0x00, 0x01, RowRole::Control},  // row 35
    {GreenGainLow, 0x24, 0x40, 0x00, 0xFF, RowRole::Control},  // row 36
    {GreenGainHigh, 0x25, 0x00, 0x00, 0x01, RowRole::Control},  // row 37
    {BlueGainLow, 0x26, 0x5E, 0x00, 0xFF, RowRole::Control},  // row 38
    {BlueGainHigh, 0x27, 0x00, 0x00, 0x01, RowRole::Control},  // row 39
    {RatioMode, 0x28, 0x00, 0x00, 0xFF, RowRole::Control},  // row 40
    {RedGreenRatio, 0x29, 0x80, 0x00, 0xFF, RowRole::Control},  // row 41
    {BlueGreenRatio, 0x2A, 0x80, 0x00, 0xFF, RowRole::Control},  // row 42
    {CcrMode, 0x2B, 0x00, 0x00, 0xFF, RowRole::Control},  // row 43
    {ColorMatrixRR, 0x2C, 0x27, 0x00, 0xFF, RowRole::Control},  // row 44
    {ColorMatrixRG, 0x2D, 0x83, 0x00, 0xFF, RowRole::Control},  // row 45
    {ColorMatrixRB, 0x2E, 0x84, 0x00, 0xFF, RowRole::Control},  // row 46
    {ColorMatrixGR, 0x2F, 0x90, 0x00, 0xFF, RowRole::Control},  // row 47
    {ColorMatrixGG, 0x30, 0x33, 0x00, 0xFF, RowRole::Control},  // row 48
    {ColorMatrixGB, 0x31, 0x83, 0x00, 0xFF, RowRole::Control},  // row 49
    {ColorMatrixBR, 0x32, 0x89, 0x00, 0xFF, RowRole::Control},  // row 50
    {ColorMatrixBG, 0x33, 0x96, 0x00, 0xFF, RowRole::Control},  // row 51
    {ColorMatrixBB, 0x34, 0x3F, 0x00, 0xFF, RowRole::Control},  // row 52
    {LscEnable, 0x35, 0x01, 0x00, 0x01, RowRole::Control},  // row 53
    {LscRedRatio, 0x36, 0x58, 0x00, 0xFF, RowRole::Control},  // row 54
    {LscGreen1Ratio, 0x37, 0x66, 0x00, 0xFF, RowRole::Control},  // row 55
    {LscGreen2Ratio, 0x38, 0x66, 0x00, 0xFF, RowRole::Control},  // row 56
    {LscBlueRatio, 0x39, 0x58, 0x00, 0xFF, RowRole::Control},  // row 57
    {LscScale, 0x3A, 0x0C, 0x00, 0xFF, RowRole::Control},  // row 58
    {LscX, 0x3B, 0xF4, 0x00, 0xFF, RowRole::Control},  // row 59
    {LscY, 0x3C, 0x00, 0x00, 0xFF, RowRole::Control},  // row 60
    {EdgeFlags, 0x3D, 0x07, 0x00, 0xFF, RowRole::Control},  // row 61
    {SharpnessLevel, 0x3E, 0x20, 0x00, 0xFF, RowRole::Control},  // row 62
    {NrEnable, 0x3F, 0x01, 0x00, 0x01, RowRole::Control},  // row 63
    {NrLevel, 0x40, 0x0C, 0x00, 0xFF, RowRole::Control},  // row 64
    {BlfEnable, 0x41, 0x01, 0x00, 0x01, RowRole::Control},  // row 65
    {BlfLevel, 0x42, 0x00, 0x00, 0xFF, RowRole::Control},  // row 66
    {BlfHfLevel, 0x43, 0x00, 0x00, 0xFF, RowRole::Control},  // row 67
    {DpcLevel, 0x44, 0x20, 0x00, 0x3F, RowRole::Control},  // row 68
    {ColorSuppressionEnable, 0x45, 0x00, 0x00, 0x01, RowRole::Control},  // row 69
    {ColorSuppressionLevel, 0x46, 0x00, 0x00, 0xFF, RowRole::Control},  // row 70
    {Reg47, 0x47, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 71
    {Reg48, 0x48, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 72
    {Reg49, 0x49, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 73
    {Reg4A, 0x4A, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 74
    {Reg4B, 0x4B, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 75
    {Reg4C, 0x4C, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 76
    {PushWhiteRedLow, 0x60, 0x00, 0x00, 0xFF, RowRole::Result},  // row 77
    {PushWhiteRedHigh, 0x61, 0x00, 0x00, 0x01, RowRole::Result},  // row 78
    {PushWhiteGreenLow, 0x62, 0x00, 0x00, 0xFF, RowRole::Result},  // row 79
    {PushWhiteGreenHigh, 0x63, 0x00, 0x00, 0x01, RowRole::Result},  // row 80
    {PushWhiteBlueLow, 0x64, 0x00, 0x00, 0xFF, RowRole::Result},  // row 81
    {PushWhiteBlueHigh, 0x65, 0x00, 0x00, 0x01, RowRole::Result},  // row 82
    {AnalogEnables, 0x70, 0xE1, 0x00, 0xFF, RowRole::Control},  // row 83
    {AnalogContrast, 0x71, 0x80, 0x00, 0xFF, RowRole::Control},  // row 84
    {AnalogBrightness, 0x72, 0x80, 0x00, 0xFF, RowRole::Control},  // row 85
    {AnalogSaturation, 0x73, 0x80, 0x00, 0xFF, RowRole::Control},  // row 86
    {AnalogHue, 0x74, 0x80, 0x00, 0xFF, RowRole::Control},  // row 87
    {AnalogYGain, 0x75, 0xA3, 0x00, 0xFF, RowRole::Control},  // row 88
    {AnalogUGain, 0x76, 0x7C, 0x00, 0xFF, RowRole::Control},  // row 89
    {AnalogVGain, 0x77, 0x7C, 0x00, 0xFF, RowRole::Control},  // row 90
    {AnalogCbOffset, 0x78, 0x80, 0x00, 0xFF, RowRole::Control},  // row 91
    {AnalogCrOffset, 0x79, 0x80, 0x00, 0xFF, RowRole::Control},  // row 92
    {Reg7A, 0x7A, 0x3B, 0x00, 0xFF, RowRole::Unused},  // row 93
    {Reg7B, 0x7B, 0x78, 0x00, 0xFF, RowRole::Unused},  // row 94
    {RegE0, 0xE0, 0x01, 0x00, 0xFF, RowRole::Unused},  // row 95
    {RegEE, 0xEE, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 96
    {RegEF, 0xEF, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 97
    {MaintenanceCommand, 0xF0, 0x00, 0x00, 0xFF, RowRole::Command},  // row 98
    {CameraType, 0xF4, 0x00, 0x00, 0xFF, RowRole::Identity},  // row 99
    {FrameRate, 0xF5, 0x00, 0x00, 0xFF, RowRole::Identity},  // row 100
    {RegF6, 0xF6, 0xA5, 0x00, 0xFF, RowRole::Unused},  // row 101
    {RegF7, 0xF7, 0x00, 0x00, 0x07, RowRole::Unused},  // row 102
    {RegF8, 0xF8, 0x00, 0x00, 0x03, RowRole::Unused},  // row 103
    {RegFA, 0xFA, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 104
    {RegFB, 0xFB, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 105
    {RegFC, 0xFC, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 106
    {RegFD, 0xFD, 0x00, 0x00, 0xFF, RowRole::Unused},  // row 107
    {FirmwareMinor, 0xFE, 0x00, 0x00, 0xFF, RowRole::Identity},  // row 108
    {FirmwareMajor, 0xFF, 0x00, 0x00, 0xFF, RowRole::Identity},  // row 109
}};
// clang-format on

const ParameterEntry* CameraParameterTable::FindById(std::uint32_t id) const {
    // The search compares identifiers because an identifier cannot serve as an index: Brightness
    // is 17 but stands in row 0, and FrameRate is 99 but stands in row 100. Using rows_[id] would
    // return another register's row for many identifiers.
    for (const ParameterEntry& row : rows_) {
        if (row.id == id) {
            // The pointer leads into this table's own array, so it sees later changes by Store and
            // Reset and must not outlive the table.
            return &row;
        }
    }
    return nullptr;
}

// Reuses the const search so that both follow the same matching rule. Casting const away is
// allowed because this method can only be called on a non-const table, whose rows are themselves
// writable. It stays private, which leaves Store and Reset as the only ways to change a row from
// outside.
ParameterEntry* CameraParameterTable::FindRow(std::uint32_t id) {
    return const_cast<ParameterEntry*>(std::as_const(*this).FindById(id));
}

// Works in the opposite direction to Register: 0x10 matches row 16 and gives 7, the identifier of
// Gain.
std::uint8_t CameraParameterTable::FindByRegister(std::uint8_t registerNumber) const {
    for (const ParameterEntry& row : rows_) {
        if (row.registerNumber == registerNumber) {
            // The identifiers end at 109, so the mask drops no set bits; a row added with an
            // identifier of 255 or more would no longer come back unambiguously.
            return static_cast<std::uint8_t>(row.id & 0xFF);
        }
    }
    // 0xFF is no row's identifier, so passing this answer on to Value or Store finds no row
    // either.
    return kNoRowId;
}

// The member pointer selects which byte to read, so the accessors below differ only in field and
// fallback. For example, Maximum(ShutterSpeed) finds row 18 and gives 0x37, while Maximum(200)
// finds nothing and gives the fallback 0x00.
std::uint8_t CameraParameterTable::FieldOf(std::uint32_t id, std::uint8_t ParameterEntry::*field,
                                           std::uint8_t noRow) const {
    const ParameterEntry* row = FindById(id);
    return row ? row->*field : noRow;
}

// A result of 0xFF can also be a stored value, since many rows allow it. A caller that must tell
// the two cases apart should test FindById for null.
std::uint8_t CameraParameterTable::Value(std::uint32_t id) const {
    return FieldOf(id, &ParameterEntry::value, kNoRowValue);
}

// 0xFF is also the real register number of FirmwareMajor, so this answer alone does not prove that
// the row is absent.
std::uint8_t CameraParameterTable::Register(std::uint32_t id) const {
    return FieldOf(id, &ParameterEntry::registerNumber, kNoRowRegister);
}

std::uint8_t CameraParameterTable::Minimum(std::uint32_t id) const {
    return FieldOf(id, &ParameterEntry::minimum, kNoRowMinimum);
}

// Every row has a maximum of at least 0x01, so 0x00 here does mean an identifier without a row.
// Together with Minimum it then describes the empty range 0 to 0.
std::uint8_t CameraParameterTable::Maximum(std::uint32_t id) const {
    return FieldOf(id, &ParameterEntry::maximum, kNoRowMaximum);
}

// Changes only the cached value, leaving bounds and role as they were. The value is kept as given
// and not compared with the row's minimum and maximum, so a caller that needs the range kept must
// limit it first.
void CameraParameterTable::Store(std::uint32_t id, std::uint8_t value) {
    if (ParameterEntry* row = FindRow(id)) {
        row->value = value;
    }
}

// Reads the constant rows, which works without a table object and gives the same answer before and
// after any Store or Reset.
RowRole RoleOf(std::uint32_t id) {
    for (const ParameterEntry& row : kInitialParameterRows) {
        if (row.id == id) {
            return row.role;
        }
    }
    return RowRole::Unused;
}

// Identity, Command, Result and Unused rows are all refused, and so is an unknown identifier,
// because RoleOf reports it as Unused.
bool IsLoadableRow(std::uint32_t id) {
    return RoleOf(id) == RowRole::Control;
}

// Counted from the rows at each call, so changing a role there changes the result too. At present
// Control gives 81, Unused 18, Result 6, Identity 4 and Command 1, which add up to the 110 rows.
std::size_t RowCountOf(RowRole role) {
    return static_cast<std::size_t>(std::ranges::count_if(
        kInitialParameterRows, [role](const ParameterEntry& row) { return row.role == role; }));
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. C++ guarantees that concurrent first calls build it once, but later reads and writes
// from several threads need their own coordination.
CameraParameterTable& TheParameterTable() {
    static CameraParameterTable table;
    return table;
}

}  // namespace t9l53
