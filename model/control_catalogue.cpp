#include "control_catalogue.h"

#include <algorithm>

#include "maintenance_commands.h"

namespace t9l53 {
namespace {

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

}  // namespace

// clang-format off
const std::array<SliderBinding, kSliderBindingCount> kSliderBindings = {{
    Byte(kAnalogGroup, "Brightness", 1091, 1172, AnalogBrightness),
    Byte(kAnalogGroup, "Contrast", 1130, 1178, AnalogContrast),
    Byte(kAnalogGroup, "Hue", 1174, 1183, AnalogHue),
    Byte(kAnalogGroup, "Saturation", 1175, 1187, AnalogSaturation),
    Byte(kAnalogGroup, "Y-Gain", 1135, 1184, AnalogYGain),
    Byte(kAnalogGroup, "U-Gain", 1144, 1188, AnalogUGain),
    Byte(kAnalogGroup, "V-Gain", 1173, 1189, AnalogVGain),
    Byte(kAnalogGroup, "Cb-Offset", 1186, 1190, AnalogCbOffset),
    Byte(kAnalogGroup, "Cr-Offset", 1156, 1191, AnalogCrOffset),
    Byte(kStandardGroup, "Brightness", 1005, 1010, Brightness),
    Byte(kStandardGroup, "Contrast", 1006, 1011, Contrast),
    Byte(kStandardGroup, "Gamma 1", 1007, 1012, Gamma1),
    Byte(kStandardGroup, "Black 1", 1008, 1013, Black1),
    Byte(kStandardGroup, "Gamma 2", 1015, 1014, Gamma2),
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
    Gain9(kAwbGroup, "Red Gain", 1104, 1023, RedGainLow, RedGainHigh),
    Gain9(kAwbGroup, "Green Gain", 1105, 1025, GreenGainLow, GreenGainHigh),
    Gain9(kAwbGroup, "Blue Gain", 1106, 1028, BlueGainLow, BlueGainHigh),
    Byte(kAwbGroup, "Speed", 1065, 1064, AwbSpeed),
    Byte(kAwbGroup, "Hysteresis", 1066, 1067, AwbHysteresis),
    Byte(kManualWbGroup, "Red / Green", 1110, 1068, RedGreenRatio),
    Byte(kManualWbGroup, "Blue / Green", 1111, 1069, BlueGreenRatio),
    Byte(kAwbWindowGroup, "X-Position", 1032, 1029, AwbWindowX),
    Byte(kAwbWindowGroup, "Y-Position", 1058, 1031, AwbWindowY),
    Byte(kAwbWindowGroup, "X-Size", 1059, 1033, AwbWindowWidth),
    Byte(kAwbWindowGroup, "Y-Size", 1060, 1070, AwbWindowHeight),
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
}};

const std::array<ValueDisplay, 15> kValueDisplays = {{
    {1145, Mirror},
    {1149, AeMode},
    {1159, ShutterSpeed},
    {1150, AntiFlicker},
    {1151, BlcWindowShow},
    {1158, AwbWindowShow},
    {1146, WbMode},
    {1147, RatioMode},
    {1148, CcrMode},
    {1153, EdgeFlags},
    {1154, NrEnable},
    {1155, BlfEnable},
    {1152, LscEnable},
    {1157, ColorSuppressionEnable},
    {1196, AnalogEnables},
}};

const std::array<BitCheckBox, 18> kBitCheckBoxes = {{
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
}};

const std::array<BitCheckBox, 5> kModeCheckBoxes = {{
    {kAeAutomaticBox, AeMode, 0, true, 1149},
    {kAeFixedBox, AeMode, 1, false, 1149},
    {kWbAutoBox, WbMode, 0, true, 1146},
    {kRatioAutoBox, RatioMode, 0, true, 1147},
    {kWbToggleBox, CcrMode, 1, false, 1148},
}};

const std::array<std::string_view, 38> kShutterTexts = {
    "1/25",   "1/30",   "1/40",   "1/45",    "1/50",    "1/60",    "1/70",    "1/75",
    "1/80",   "1/90",   "1/100",  "1/120",   "1/125",   "1/150",   "1/200",   "1/250",
    "1/300",  "1/400",  "1/500",  "1/600",   "1/700",   "1/750",   "1/800",   "1/900",
    "1/1000", "1/2000", "1/3000", "1/4000",  "1/5000",  "1/6000",  "1/7000",  "1/8000",
    "1/9000", "1/10000", "1/20000", "1/30000", "1/40000", "1/50000",
};

const std::array<std::string_view, 7> kAntiFlickerTexts = {
    "OFF", "1/120", "1/60", "1/30", "1/100", "1/50", "AUTO",
};

const std::array<ListBinding, 2> kListBindings = {{
    {kShutterList, ShutterSpeed, 1159, kShutterTexts},
    {kAntiFlickerList, AntiFlicker, 1150, kAntiFlickerTexts},
}};

const std::array<MatrixEdit, 9> kMatrixEdits = {{
    {1071, ColorMatrixRR}, {1074, ColorMatrixRG}, {1077, ColorMatrixRB},
    {1072, ColorMatrixGR}, {1075, ColorMatrixGG}, {1080, ColorMatrixGB},
    {1073, ColorMatrixBR}, {1076, ColorMatrixBG}, {1081, ColorMatrixBB},
}};

// clang-format on

// The entries of the maintenance commands' own table, which the window and t9l53ctl share.
const std::array<std::string_view, 11> kMaintenanceTexts = [] {
    std::array<std::string_view, 11> texts{};
    static_assert(texts.size() == kMaintenanceActions.size());
    for (std::size_t item = 0; item < texts.size(); ++item) {
        texts[item] = kMaintenanceActions[item].text;
    }
    return texts;
}();

const std::array<int, 6> kAutomaticExposureSliders = {1024, 1026, 1027, 1030, 1056, 1079};
const std::array<int, 3> kWhiteBalanceGainSliders = {1104, 1105, 1106};
const std::array<int, 2> kAwbSpeedSliders = {1065, 1066};
const std::array<int, 2> kRatioSliders = {1110, 1111};

const SliderBinding* FindSliderBinding(int sliderOrEditId) {
    const auto found =
        std::find_if(kSliderBindings.begin(), kSliderBindings.end(), [&](const SliderBinding& b) {
            return b.sliderId == sliderOrEditId || b.editId == sliderOrEditId;
        });
    return found == kSliderBindings.end() ? nullptr : &*found;
}

namespace {

template <typename Controls>
bool AnyBoundTo(const Controls& controls, std::uint32_t id) {
    return std::any_of(controls.begin(), controls.end(),
                       [id](const auto& control) { return control.row == id; });
}

}  // namespace

bool RowHasAControl(std::uint32_t id) {
    const bool gainHighRow =
        std::any_of(kSliderBindings.begin(), kSliderBindings.end(),
                    [id](const SliderBinding& b) { return b.nineBit && b.highRow == id; });
    return gainHighRow || AnyBoundTo(kSliderBindings, id) || AnyBoundTo(kValueDisplays, id) ||
           AnyBoundTo(kBitCheckBoxes, id) || AnyBoundTo(kModeCheckBoxes, id) ||
           AnyBoundTo(kListBindings, id) || AnyBoundTo(kMatrixEdits, id);
}

}  // namespace t9l53
