// The program's one cache and catalogue of the camera's 110 control registers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace t9l53 {

// Identifiers of the rows. They are not the row numbers: see the initial rows for the order.
enum ParameterId : std::uint32_t {
    AeTarget = 0,
    AeUpSpeed = 1,
    AeDownSpeed = 2,
    AeHysteresis = 3,
    DigitalGainLimit = 4,
    AnalogGainLimit = 5,
    AeMode = 6,
    Gain = 7,
    Exposure = 8,
    ShutterSpeed = 9,
    AntiFlicker = 10,
    BlcWindowShow = 11,
    BlcWindowWeight = 12,
    BlcWindowX = 13,
    BlcWindowY = 14,
    BlcWindowWidth = 15,
    BlcWindowHeight = 16,
    Brightness = 17,
    Contrast = 18,
    Mirror = 19,
    Gamma1 = 20,
    Black1 = 21,
    Gamma2 = 22,
    Black2 = 23,
    AwbWindowShow = 24,
    AwbWindowX = 25,
    AwbWindowY = 26,
    AwbWindowWidth = 27,
    AwbWindowHeight = 28,
    WbMode = 29,
    AwbSpeed = 30,
    AwbHysteresis = 31,
    RedGainLow = 32,
    RedGainHigh = 33,
    GreenGainLow = 34,
    GreenGainHigh = 35,
    BlueGainLow = 36,
    BlueGainHigh = 37,
    RatioMode = 38,
    RedGreenRatio = 39,
    BlueGreenRatio = 40,
    CcrMode = 41,
    ColorMatrixRR = 42,
    ColorMatrixRG = 43,
    ColorMatrixRB = 44,
    ColorMatrixGR = 45,
    ColorMatrixGG = 46,
    ColorMatrixGB = 47,
    ColorMatrixBR = 48,
    ColorMatrixBG = 49,
    ColorMatrixBB = 50,
    Hue = 51,
    Saturation = 52,
    LscEnable = 53,
    LscRedRatio = 54,
    LscGreen1Ratio = 55,
    LscGreen2Ratio = 56,
    LscBlueRatio = 57,
    LscScale = 58,
    LscX = 59,
    LscY = 60,
    EdgeFlags = 61,
    SharpnessLevel = 62,
    NrEnable = 63,
    NrLevel = 64,
    BlfEnable = 65,
    BlfLevel = 66,
    BlfHfLevel = 67,
    DpcLevel = 68,
    ColorSuppressionEnable = 69,
    ColorSuppressionLevel = 70,
    Reg47 = 71,
    Reg48 = 72,
    Reg49 = 73,
    Reg4A = 74,
    Reg4B = 75,
    Reg4C = 76,
    PushWhiteRedLow = 77,
    PushWhiteRedHigh = 78,
    PushWhiteGreenLow = 79,
    PushWhiteGreenHigh = 80,
    PushWhiteBlueLow = 81,
    PushWhiteBlueHigh = 82,
    AnalogEnables = 83,
    AnalogContrast = 84,
    AnalogBrightness = 85,
    AnalogSaturation = 86,
    AnalogHue = 87,
    AnalogYGain = 88,
    AnalogUGain = 89,
    AnalogVGain = 90,
    AnalogCbOffset = 91,
    AnalogCrOffset = 92,
    Reg7A = 93,
    Reg7B = 94,
    RegE0 = 95,
    RegEE = 96,
    RegEF = 97,
    MaintenanceCommand = 98,
    FrameRate = 99,
    CameraType = 100,
    RegF6 = 101,
    RegF7 = 102,
    RegFC = 103,
    RegFD = 104,
    RegF8 = 105,
    RegFA = 106,
    RegFB = 107,
    FirmwareMinor = 108,
    FirmwareMajor = 109,
};

// What a row is for. Which rows a register file loads, which writes need force and the counts
// the help texts give all follow from this column.
enum class RowRole : std::uint8_t {
    Control,   // set through a control of the window; loaded from a register file
    Identity,  // describes the camera (firmware, type, frame rate); read-only in practice
    Command,   // the maintenance command register: written only with its waits
    Result,    // Push to White's measured gains: the camera writes them
    Unused,    // a register no control sets
};

struct ParameterEntry {
    std::uint32_t id;
    std::uint8_t registerNumber;
    std::uint8_t value;
    std::uint8_t minimum;
    std::uint8_t maximum;
    RowRole role = RowRole::Unused;
};

inline constexpr std::size_t kParameterCount = 110;
using ParameterRows = std::array<ParameterEntry, kParameterCount>;

// The rows in table order with their compiled-in initial values. The order is the order in
// which the camera is read and in which lookups scan.
extern const ParameterRows kInitialParameterRows;

// Fixed answers for an identifier (or register) that has no row.
inline constexpr std::uint8_t kNoRowValue = 0xFF;
inline constexpr std::uint8_t kNoRowRegister = 0xFF;
inline constexpr std::uint8_t kNoRowMinimum = 0x00;
inline constexpr std::uint8_t kNoRowMaximum = 0x00;
inline constexpr std::uint8_t kNoRowId = 0xFF;

class CameraParameterTable {
  public:
    CameraParameterTable() = default;

    // The first row whose identifier matches, scanning from row 0; null when none does.
    const ParameterEntry* FindById(std::uint32_t id) const;
    // The identifier (low 8 bits) of the row holding `registerNumber`, or 0xFF.
    std::uint8_t FindByRegister(std::uint8_t registerNumber) const;

    std::uint8_t Value(std::uint32_t id) const;
    std::uint8_t Register(std::uint32_t id) const;
    std::uint8_t Minimum(std::uint32_t id) const;
    std::uint8_t Maximum(std::uint32_t id) const;
    // Sets the row's value; an identifier without a row is ignored.
    void Store(std::uint32_t id, std::uint8_t value);

    // Back to the compiled-in initial values.
    void Reset() { rows_ = kInitialParameterRows; }

    const ParameterRows& Rows() const { return rows_; }

  private:
    ParameterEntry* FindRow(std::uint32_t id);
    // One field of the row with `id`, or the fixed answer `noRow` when there is none.
    std::uint8_t FieldOf(std::uint32_t id, std::uint8_t ParameterEntry::*field,
                         std::uint8_t noRow) const;

    ParameterRows rows_ = kInitialParameterRows;
};

// The role of the row with `id` (RowRole::Unused for an identifier without a row).
RowRole RoleOf(std::uint32_t id);
// Whether a register file's value is written back to the row: the rows with a control.
bool IsLoadableRow(std::uint32_t id);
// How many rows have `role`.
std::size_t RowCountOf(RowRole role);

// The process-wide table that every part of the program reads and writes.
CameraParameterTable& TheParameterTable();

}  // namespace t9l53
