// What each control of the main window is bound to: the rows of the parameter table behind the
// sliders, edits, check boxes, lists and value displays. Construction, enabling and refresh of
// the window loop over these tables; where the controls stand is window_layout's business.
// Qt-free, so that t9l53ctl knows the same rows (which of them a user sets through a control).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "camera_parameter_table.h"

namespace t9l53 {

// The captions of the group boxes that hold slider rows; the layout places the boxes.
inline constexpr std::string_view kAnalogGroup = "Analog Controls";
inline constexpr std::string_view kStandardGroup = "Standard Controls";
inline constexpr std::string_view kExposureGroup = "Exposure";
inline constexpr std::string_view kBlcGroup = "Backlight Compensation";
inline constexpr std::string_view kAwbGroup = "Automatic White Balance";
inline constexpr std::string_view kManualWbGroup = "Manual White Balance Adjustment";
inline constexpr std::string_view kAwbWindowGroup = "Automatic White Balance Window";
inline constexpr std::string_view kEdgeGroup = "Edge Enhancement";
inline constexpr std::string_view kNoiseGroup = "Noise Reduction";
inline constexpr std::string_view kLscGroup = "Lens shading correction";
inline constexpr std::string_view kSuppressionGroup = "Color Supression";

// A slider with its partner edit. A 9-bit binding (the white-balance gains) spreads its position
// over a low row (bits 7-0) and a high row (bit 8).
struct SliderBinding {
    std::string_view group;
    std::string_view label;
    int sliderId;
    int editId;
    ParameterId row;  // the low row of a 9-bit binding
    ParameterId highRow;
    bool nineBit;
    bool leftAligned;

    int TextLength() const { return nineBit ? 5 : 4; }
    int MaximumPosition(const CameraParameterTable& table) const {
        return nineBit ? 0x1FF : table.Maximum(row);
    }
};

inline constexpr std::size_t kSliderBindingCount = 54;
extern const std::array<SliderBinding, kSliderBindingCount> kSliderBindings;

// Null when `sliderOrEditId` belongs to no binding.
const SliderBinding* FindSliderBinding(int sliderOrEditId);

// A disabled field that shows a bit-field or list row's whole value.
struct ValueDisplay {
    int id;
    ParameterId row;
};
extern const std::array<ValueDisplay, 15> kValueDisplays;

// A check box standing for one bit of a row; an inverted box is checked when the bit is 0. The
// boxes of one row stand in the order the refresh sets them.
struct BitCheckBox {
    int id;
    ParameterId row;
    std::uint8_t bit;
    bool inverted;
    int displayId;
};
extern const std::array<BitCheckBox, 18> kBitCheckBoxes;

// Check boxes that switch a mode (and with it which controls are usable).
inline constexpr int kAeAutomaticBox = 1035;
inline constexpr int kAeFixedBox = 1036;
inline constexpr int kWbAutoBox = 1055;
inline constexpr int kRatioAutoBox = 1078;
inline constexpr int kWbToggleBox = 1177;
// Each shows one bit of its row like a bit box, but a click runs the mode's own handler.
extern const std::array<BitCheckBox, 5> kModeCheckBoxes;

// Drop-down lists whose index is the register value.
struct ListBinding {
    int id;
    ParameterId row;
    int displayId;
    std::span<const std::string_view> texts;
};
inline constexpr int kShutterList = 1040;
inline constexpr int kAntiFlickerList = 1041;
extern const std::array<ListBinding, 2> kListBindings;
extern const std::array<std::string_view, 38> kShutterTexts;
extern const std::array<std::string_view, 7> kAntiFlickerTexts;

// The colour-correction matrix, in the order of its rows in the table (RR, RG, RB, GR, ...).
struct MatrixEdit {
    int id;
    ParameterId row;
};
extern const std::array<MatrixEdit, 9> kMatrixEdits;
inline constexpr int kMatrixTableEdit = 1179;

// The maintenance list (first entry empty) and the controls around it.
inline constexpr int kMaintenanceList = 1047;
extern const std::array<std::string_view, 11> kMaintenanceTexts;
inline constexpr int kReadRegistersButton = 1102;
inline constexpr int kSaveRegistersButton = 1100;
inline constexpr int kResetRegistersButton = 1103;
// The file buttons have no number of their own; they are found by these object names.
inline constexpr std::string_view kSaveRegistersToFileButton = "SaveRegistersToFile";
inline constexpr std::string_view kSaveEepromToFileButton = "SaveEepromToFile";
inline constexpr std::string_view kWriteFileToEepromButton = "WriteFileToEeprom";

// Push to White.
inline constexpr int kPushWhiteAutoButton = 1170;
inline constexpr int kPushWhiteManualButton = 1171;

// The register panel.
inline constexpr int kRegisterField = 1109;
inline constexpr int kDataField = 1112;
inline constexpr int kRegisterPlusButton = 1166;
inline constexpr int kRegisterMinusButton = 1167;
inline constexpr int kDataPlusButton = 1168;
inline constexpr int kDataMinusButton = 1169;
inline constexpr int kRegisterReadButton = 1107;
inline constexpr int kRegisterWriteButton = 1108;
// Bit k of the value is shown by kValueBitBoxes[k].
inline constexpr std::array<int, 8> kValueBitBoxes = {1132, 1129, 1127, 1124,
                                                      1121, 1115, 1114, 1113};

// The info panel.
inline constexpr int kFirmwareVersionField = 1004;
inline constexpr int kCameraTypeField = 1101;
inline constexpr int kFramerateField = 1099;
inline constexpr int kSerialNumberField = 1160;

// Controls enabled and disabled together by the modes. Each slider id stands for the slider and
// its partner edit.
inline constexpr int kExposureSlider = 1037;
inline constexpr int kGainSlider = 1034;
extern const std::array<int, 6> kAutomaticExposureSliders;  // Target ... Dig Gain Limit
extern const std::array<int, 3> kWhiteBalanceGainSliders;   // Red, Green, Blue Gain
extern const std::array<int, 2> kAwbSpeedSliders;           // Speed, Hysteresis
extern const std::array<int, 2> kRatioSliders;              // Red / Green, Blue / Green

// True when some control of the window shows or sets the row (a slider, either row of a 9-bit
// slider, a value display, a bit or mode box, a list or a matrix edit).
bool RowHasAControl(std::uint32_t id);

}  // namespace t9l53
