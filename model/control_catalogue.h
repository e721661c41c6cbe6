// What each control of the main window is bound to: the rows of the parameter table behind the
// sliders, edits, check boxes, lists and value displays. Construction, enabling and refresh of
// the window loop over these tables; where the controls stand is window_layout's business.
// Qt-free, so that t9l53ctl knows the same rows (which of them a user sets through a control).
// Each table is as long as its rows; the layout checks at compile time that every control has
// its place.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "camera_parameter_table.h"
#include "maintenance_commands.h"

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

namespace catalogue {

constexpr SliderBinding Byte(std::string_view group, std::string_view label, int slider, int edit,
                             ParameterId row) {
    return {group, label, slider, edit, row, row, false, false};
}
constexpr SliderBinding LeftAlignedByte(std::string_view group, std::string_view label, int slider,
                                        int edit, ParameterId row) {
    return {group, label, slider, edit, row, row, false, true};
}
constexpr SliderBinding Gain9(std::string_view group, std::string_view label, int slider, int edit,
                              ParameterId low, ParameterId high) {
    return {group, label, slider, edit, low, high, true, false};
}

}  // namespace catalogue

// In the order the refresh sets them (a group's rows together; where its controls stand is the
// layout's).
// clang-format off
inline constexpr auto kSliderBindings = [] {
    using namespace catalogue;
    return std::to_array<SliderBinding>({
        Byte(kStandardGroup, "Brightness", 1005, 1010, Brightness),
        Byte(kStandardGroup, "Contrast", 1006, 1011, Contrast),
        Byte(kStandardGroup, "Gamma 1", 1007, 1012, Gamma1),
        Byte(kStandardGroup, "Gamma 2", 1015, 1014, Gamma2),
        Byte(kStandardGroup, "Black 1", 1008, 1013, Black1),
        Byte(kStandardGroup, "Black 2", 1009, 1018, Black2),
        Byte(kStandardGroup, "Hue", 1016, 1019, Hue),
        Byte(kStandardGroup, "Saturation", 1017, 1020, Saturation),
        Byte(kExposureGroup, "Target", 1024, 1088, AeTarget),
        Byte(kExposureGroup, "Up Speed", 1026, 1092, AeUpSpeed),
        Byte(kExposureGroup, "Down Speed", 1027, 1093, AeDownSpeed),
        Byte(kExposureGroup, "Hysteresis", 1030, 1094, AeHysteresis),
        LeftAlignedByte(kExposureGroup, "Ana Gain Limit", 1056, 1003, AnalogGainLimit),
        LeftAlignedByte(kExposureGroup, "Dig Gain Limit", 1079, 1043, DigitalGainLimit),
        Byte(kExposureGroup, "Gain", 1034, 1095, Gain),
        Byte(kExposureGroup, "Exposure", 1037, 1097, Exposure),
        Byte(kBlcGroup, "Window Weight", 1052, 1038, BlcWindowWeight),
        Byte(kBlcGroup, "X-Position", 1044, 1039, BlcWindowX),
        Byte(kBlcGroup, "Y-Position", 1045, 1042, BlcWindowY),
        Byte(kBlcGroup, "X-Size", 1046, 1062, BlcWindowWidth),
        Byte(kBlcGroup, "Y-Size", 1096, 1063, BlcWindowHeight),
        Byte(kAwbWindowGroup, "X-Position", 1032, 1029, AwbWindowX),
        Byte(kAwbWindowGroup, "Y-Position", 1058, 1031, AwbWindowY),
        Byte(kAwbWindowGroup, "X-Size", 1059, 1033, AwbWindowWidth),
        Byte(kAwbWindowGroup, "Y-Size", 1060, 1070, AwbWindowHeight),
        Gain9(kAwbGroup, "Red Gain", 1104, 1023, RedGainLow, RedGainHigh),
        Gain9(kAwbGroup, "Green Gain", 1105, 1025, GreenGainLow, GreenGainHigh),
        Gain9(kAwbGroup, "Blue Gain", 1106, 1028, BlueGainLow, BlueGainHigh),
        Byte(kAwbGroup, "Speed", 1065, 1064, AwbSpeed),
        Byte(kAwbGroup, "Hysteresis", 1066, 1067, AwbHysteresis),
        Byte(kManualWbGroup, "Red / Green", 1110, 1068, RedGreenRatio),
        Byte(kManualWbGroup, "Blue / Green", 1111, 1069, BlueGreenRatio),
        Byte(kEdgeGroup, "Sharpness level", 1120, 1085, SharpnessLevel),
        Byte(kNoiseGroup, "NR level", 1123, 1084, NrLevel),
        Byte(kNoiseGroup, "BLF level", 1126, 1082, BlfLevel),
        Byte(kNoiseGroup, "BLF HF level", 1128, 1083, BlfHfLevel),
        Byte(kNoiseGroup, "DPC level", 1131, 1086, DpcLevel),
        Byte(kLscGroup, "Red ratio", 1137, 1048, LscRedRatio),
        Byte(kLscGroup, "Green1 ratio", 1138, 1049, LscGreen1Ratio),
        Byte(kLscGroup, "Green2 ratio", 1139, 1050, LscGreen2Ratio),
        Byte(kLscGroup, "Blue ratio", 1140, 1051, LscBlueRatio),
        Byte(kLscGroup, "Scale", 1141, 1053, LscScale),
        Byte(kLscGroup, "X-position", 1142, 1098, LscX),
        Byte(kLscGroup, "Y-Position", 1143, 1061, LscY),
        Byte(kSuppressionGroup, "Suppresion level", 1134, 1087, ColorSuppressionLevel),
        Byte(kAnalogGroup, "Contrast", 1130, 1178, AnalogContrast),
        Byte(kAnalogGroup, "Brightness", 1091, 1172, AnalogBrightness),
        Byte(kAnalogGroup, "Saturation", 1175, 1187, AnalogSaturation),
        Byte(kAnalogGroup, "Hue", 1174, 1183, AnalogHue),
        Byte(kAnalogGroup, "Y-Gain", 1135, 1184, AnalogYGain),
        Byte(kAnalogGroup, "U-Gain", 1144, 1188, AnalogUGain),
        Byte(kAnalogGroup, "V-Gain", 1173, 1189, AnalogVGain),
        Byte(kAnalogGroup, "Cb-Offset", 1186, 1190, AnalogCbOffset),
        Byte(kAnalogGroup, "Cr-Offset", 1156, 1191, AnalogCrOffset),
    });
}();
// clang-format on
inline constexpr std::size_t kSliderBindingCount = kSliderBindings.size();

// Null when `sliderOrEditId` belongs to no binding.
const SliderBinding* FindSliderBinding(int sliderOrEditId);

// A disabled field that shows a bit-field or list row's whole value.
struct ValueDisplay {
    int id;
    ParameterId row;
};
// clang-format off
inline constexpr auto kValueDisplays = std::to_array<ValueDisplay>({
    {1145, Mirror}, {1149, AeMode}, {1159, ShutterSpeed}, {1150, AntiFlicker},
    {1151, BlcWindowShow}, {1158, AwbWindowShow}, {1146, WbMode}, {1147, RatioMode},
    {1148, CcrMode}, {1153, EdgeFlags}, {1154, NrEnable}, {1155, BlfEnable}, {1152, LscEnable},
    {1157, ColorSuppressionEnable}, {1196, AnalogEnables},
});
// clang-format on

// A check box standing for one bit of a row; an inverted box is checked when the bit is 0. The
// boxes of one row stand in the order the refresh sets them.
struct BitCheckBox {
    int id;
    ParameterId row;
    std::uint8_t bit;
    bool inverted;
    int displayId;
};
// clang-format off
inline constexpr auto kBitCheckBoxes = std::to_array<BitCheckBox>({
    {1021, Mirror, 1, false, 1145},
    {1022, Mirror, 0, false, 1145},
    {1054, BlcWindowShow, 0, false, 1151},
    {1057, AwbWindowShow, 0, false, 1158},
    {1116, EdgeFlags, 0, false, 1153},
    {1117, EdgeFlags, 7, false, 1153},
    {1118, EdgeFlags, 1, false, 1153},
    {1119, EdgeFlags, 2, false, 1153},
    {1122, NrEnable, 0, false, 1154},
    {1125, BlfEnable, 0, false, 1155},
    {1136, LscEnable, 0, false, 1152},
    {1133, ColorSuppressionEnable, 0, false, 1157},
    {1192, AnalogEnables, 3, false, 1196},
    {1176, AnalogEnables, 2, false, 1196},
    {1194, AnalogEnables, 1, false, 1196},
    {1193, AnalogEnables, 0, false, 1196},
    {1089, RatioMode, 4, true, 1147},
    {1090, CcrMode, 0, true, 1148},
});
// clang-format on

// Check boxes that switch a mode (and with it which controls are usable).
inline constexpr int kAeAutomaticBox = 1035;
inline constexpr int kAeFixedBox = 1036;
inline constexpr int kWbAutoBox = 1055;
inline constexpr int kRatioAutoBox = 1078;
inline constexpr int kWbToggleBox = 1177;
// Each shows one bit of its row like a bit box, but a click runs the mode's own handler.
inline constexpr auto kModeCheckBoxes = std::to_array<BitCheckBox>({
    {kAeAutomaticBox, AeMode, 0, true, 1149},
    {kAeFixedBox, AeMode, 1, false, 1149},
    {kWbAutoBox, WbMode, 0, true, 1146},
    {kRatioAutoBox, RatioMode, 0, true, 1147},
    {kWbToggleBox, CcrMode, 1, false, 1148},
});

// Drop-down lists whose index is the register value.
struct ListBinding {
    int id;
    ParameterId row;
    int displayId;
    std::span<const std::string_view> texts;
};
inline constexpr int kShutterList = 1040;
inline constexpr int kAntiFlickerList = 1041;
// clang-format off
inline constexpr auto kShutterTexts = std::to_array<std::string_view>({
    "1/25",   "1/30",   "1/40",   "1/45",    "1/50",    "1/60",    "1/70",    "1/75",
    "1/80",   "1/90",   "1/100",  "1/120",   "1/125",   "1/150",   "1/200",   "1/250",
    "1/300",  "1/400",  "1/500",  "1/600",   "1/700",   "1/750",   "1/800",   "1/900",
    "1/1000", "1/2000", "1/3000", "1/4000",  "1/5000",  "1/6000",  "1/7000",  "1/8000",
    "1/9000", "1/10000", "1/20000", "1/30000", "1/40000", "1/50000",
});
inline constexpr auto kAntiFlickerTexts = std::to_array<std::string_view>({
    "OFF", "1/120", "1/60", "1/30", "1/100", "1/50", "AUTO",
});
// clang-format on
inline constexpr auto kListBindings = std::to_array<ListBinding>({
    {kShutterList, ShutterSpeed, 1159, kShutterTexts},
    {kAntiFlickerList, AntiFlicker, 1150, kAntiFlickerTexts},
});

// The colour-correction matrix, in the order of its rows in the table (RR, RG, RB, GR, ...).
struct MatrixEdit {
    int id;
    ParameterId row;
};
// clang-format off
inline constexpr auto kMatrixEdits = std::to_array<MatrixEdit>({
    {1071, ColorMatrixRR}, {1074, ColorMatrixRG}, {1077, ColorMatrixRB},
    {1072, ColorMatrixGR}, {1075, ColorMatrixGG}, {1080, ColorMatrixGB},
    {1073, ColorMatrixBR}, {1076, ColorMatrixBG}, {1081, ColorMatrixBB},
});
// clang-format on
inline constexpr int kMatrixTableEdit = 1179;

// The maintenance list (first entry empty) and the controls around it. The entries are the
// texts of the maintenance commands' own table, which the window and t9l53ctl share.
inline constexpr int kMaintenanceList = 1047;
inline constexpr auto kMaintenanceTexts = [] {
    std::array<std::string_view, kMaintenanceActions.size()> texts{};
    for (std::size_t item = 0; item < texts.size(); ++item) {
        texts[item] = kMaintenanceActions[item].text;
    }
    return texts;
}();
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
inline constexpr auto kAutomaticExposureSliders =  // Target ... Dig Gain Limit
    std::to_array({1024, 1026, 1027, 1030, 1056, 1079});
inline constexpr auto kWhiteBalanceGainSliders = std::to_array({1104, 1105, 1106});  // R, G, B
inline constexpr auto kAwbSpeedSliders = std::to_array({1065, 1066});  // Speed, Hysteresis
inline constexpr auto kRatioSliders = std::to_array({1110, 1111});     // Red / Green, Blue / Green

// True when some control of the window shows or sets the row (a slider, either row of a 9-bit
// slider, a value display, a bit or mode box, a list or a matrix edit).
bool RowHasAControl(std::uint32_t id);

}  // namespace t9l53
