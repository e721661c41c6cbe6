#include "window_layout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "control_catalogue.h"

namespace t9l53 {
namespace {

using K = ControlKind;

struct GroupFrame {
    std::string_view caption;
    DialogRect rect;
    int sliderOffset;             // from the group's left edge to the rows' track bars
    std::string_view outer = {};  // the group an inner frame stands in ("" for none)
};

// The captions of the groups without slider rows (those with rows are the catalogue's).
constexpr std::string_view kColor = "Manual Color Adjustment";
constexpr std::string_view kSerial = "Serial Number";
constexpr std::string_view kRegister = "Register Read/Write";
constexpr std::string_view kInfo = "Info";
constexpr std::string_view kMaintenance = "Maintenance";  // no box: its controls stand free

// The group boxes that hold slider rows, and the inner and panel frames.
constexpr auto kGroups = std::to_array<GroupFrame>({
    {kAnalogGroup, {7, 6, 191, 318}, 62},
    {kStandardGroup, {204, 6, 191, 180}, 62},
    {kExposureGroup, {204, 192, 192, 222}, 62},
    {kAwbGroup, {400, 6, 192, 138}, 62},
    {kManualWbGroup, {400, 150, 192, 72}, 62},
    {kAwbWindowGroup, {400, 228, 192, 108}, 62},
    {kColor, {400, 342, 188, 72}, 0},
    {kBlcGroup, {597, 6, 204, 126}, 70},
    {kEdgeGroup, {597, 138, 204, 90}, 70},
    {kNoiseGroup, {597, 234, 204, 144}, 70},
    {kSerial, {597, 384, 204, 30}, 0},
    {kLscGroup, {806, 6, 204, 156}, 70},
    {kSuppressionGroup, {806, 168, 204, 54}, 70},
    {kRegister, {806, 300, 204, 60}, 0},
    {kInfo, {806, 366, 204, 48}, 0},
    // inner frames
    {"Enables", {18, 24, 84, 72}, 0, kAnalogGroup},
    {"Push to White", {408, 16, 84, 30}, 0, kAwbGroup},
    {"WB mode", {498, 16, 86, 30}, 0, kAwbGroup},
});

// The top of each slider row; the rows of a group are 18 units apart ("Analog Controls": 24).
struct RowPlace {
    int sliderId;
    int y;
};
// clang-format off
constexpr auto kRowPlaces = std::to_array<RowPlace>({
    {1091, 102}, {1130, 126}, {1174, 150}, {1175, 174}, {1135, 198}, {1144, 222},
    {1173, 246}, {1186, 270}, {1156, 294},
    {1005, 20}, {1006, 38}, {1007, 56}, {1015, 74}, {1008, 92}, {1009, 110}, {1016, 128},
    {1017, 146},
    {1024, 222}, {1026, 240}, {1027, 258}, {1030, 276}, {1056, 294}, {1079, 312},
    {1034, 330}, {1037, 348},
    {1052, 36}, {1044, 54}, {1045, 72}, {1046, 90}, {1096, 108},
    {1104, 52}, {1105, 70}, {1106, 88}, {1065, 106}, {1066, 124},
    {1110, 164}, {1111, 182},
    {1032, 258}, {1058, 276}, {1059, 294}, {1060, 312},
    {1120, 202},
    {1123, 262}, {1126, 296}, {1128, 314}, {1131, 346},
    {1137, 36}, {1138, 54}, {1139, 72}, {1140, 90}, {1141, 108}, {1142, 126}, {1143, 144},
    {1134, 198},
});
// clang-format on

struct FixedItem {
    ControlKind kind;
    int id;
    std::string_view group;
    std::string_view caption;
    std::string_view label;  // empty: the caption
    DialogRect rect;
};

// Every control that is not part of a slider row.
// clang-format off
constexpr FixedItem kFixedItems[] = {
    // Analog Controls, "Enables"
    {K::CheckBox, 1176, kAnalogGroup, "Brighness", "Enables Brighness", {26, 36, 44, 10}},
    {K::CheckBox, 1192, kAnalogGroup, "Contrast", "Enables Contrast", {26, 50, 44, 10}},
    {K::CheckBox, 1193, kAnalogGroup, "Hue", "Enables Hue", {26, 64, 44, 10}},
    {K::CheckBox, 1194, kAnalogGroup, "Saturation", "Enables Saturation", {26, 78, 44, 10}},
    {K::ValueDisplay, 1196, kAnalogGroup, "", "Enables value", {72, 48, 24, 14}},
    // Standard Controls
    {K::Label, 0, kStandardGroup, "Mirror", "", {212, 165, 30, 8}},
    {K::CheckBox, 1021, kStandardGroup, "Horizontal", "Mirror Horizontal", {248, 164, 50, 10}},
    {K::CheckBox, 1022, kStandardGroup, "Vertical", "Mirror Vertical", {302, 164, 44, 10}},
    {K::ValueDisplay, 1145, kStandardGroup, "", "Mirror value", {366, 162, 24, 14}},
    // Exposure
    {K::Label, 0, kExposureGroup, "AE Mode", "", {212, 207, 36, 8}},
    {K::CheckBox, 1035, kExposureGroup, "Automatic", "AE Mode Automatic", {266, 206, 60, 10}},
    {K::ValueDisplay, 1149, kExposureGroup, "", "AE Mode value", {367, 204, 24, 14}},
    {K::Label, 0, kExposureGroup, "Exposure", "", {212, 367, 36, 8}},
    {K::CheckBox, 1036, kExposureGroup, "Fixed", "Fixed", {250, 366, 30, 10}},
    {K::DropDownList, 1040, kExposureGroup, "", "Shutter speed", {282, 364, 80, 14}},
    {K::ValueDisplay, 1159, kExposureGroup, "", "Shutter speed value", {367, 364, 24, 14}},
    {K::Label, 0, kExposureGroup, "Anti Flicker", "", {212, 385, 44, 8}},
    {K::DropDownList, 1041, kExposureGroup, "", "Anti Flicker", {282, 382, 80, 14}},
    {K::ValueDisplay, 1150, kExposureGroup, "", "Anti Flicker value", {367, 382, 24, 14}},
    // Automatic White Balance
    {K::PushButton, 1170, kAwbGroup, "Auto", "Push to White Auto", {414, 27, 34, 14}},
    {K::PushButton, 1171, kAwbGroup, "Manual", "Push to White Manual", {452, 27, 34, 14}},
    {K::CheckBox, 1055, kAwbGroup, "Auto", "WB mode Auto", {506, 29, 34, 10}},
    {K::ValueDisplay, 1146, kAwbGroup, "", "WB mode value", {552, 27, 24, 14}},
    // Manual White Balance Adjustment
    {K::Label, 0, kManualWbGroup, "Ratio Mode", "", {408, 204, 40, 8}},
    {K::CheckBox, 1078, kManualWbGroup, "Auto", "Ratio Mode Auto", {448, 203, 28, 10}},
    {K::Label, 0, kManualWbGroup, "Normalization", "", {480, 204, 48, 8}},
    {K::CheckBox, 1089, kManualWbGroup, "Auto", "Normalization Auto", {528, 203, 28, 10}},
    {K::ValueDisplay, 1147, kManualWbGroup, "", "Ratio Mode value", {562, 201, 24, 14}},
    // Automatic White Balance Window
    {K::CheckBox, 1057, kAwbWindowGroup, "Show AWB Window", "Show AWB Window", {408, 242, 80, 10}},
    {K::ValueDisplay, 1158, kAwbWindowGroup, "", "Show AWB Window value", {563, 240, 24, 14}},
    // Manual Color Adjustment
    {K::Label, 0, kColor, "R", "", {428, 353, 8, 8}},
    {K::Label, 0, kColor, "G", "", {456, 353, 8, 8}},
    {K::Label, 0, kColor, "B", "", {484, 353, 8, 8}},
    {K::Label, 0, kColor, "R", "", {410, 365, 8, 8}},
    {K::Label, 0, kColor, "G", "", {410, 381, 8, 8}},
    {K::Label, 0, kColor, "B", "", {410, 397, 8, 8}},
    {K::HexEdit, 1071, kColor, "", "Matrix R R", {420, 362, 24, 14}},
    {K::HexEdit, 1074, kColor, "", "Matrix R G", {448, 362, 24, 14}},
    {K::HexEdit, 1077, kColor, "", "Matrix R B", {476, 362, 24, 14}},
    {K::HexEdit, 1072, kColor, "", "Matrix G R", {420, 378, 24, 14}},
    {K::HexEdit, 1075, kColor, "", "Matrix G G", {448, 378, 24, 14}},
    {K::HexEdit, 1080, kColor, "", "Matrix G B", {476, 378, 24, 14}},
    {K::HexEdit, 1073, kColor, "", "Matrix B R", {420, 394, 24, 14}},
    {K::HexEdit, 1076, kColor, "", "Matrix B G", {448, 394, 24, 14}},
    {K::HexEdit, 1081, kColor, "", "Matrix B B", {476, 394, 24, 14}},
    {K::Label, 0, kColor, "CCR Mode", "", {512, 353, 40, 8}},
    {K::CheckBox, 1090, kColor, "Automatic", "CCR Mode Automatic", {512, 364, 46, 10}},
    {K::ValueDisplay, 1148, kColor, "", "CCR Mode value", {560, 362, 24, 14}},
    {K::CheckBox, 1177, kColor, "WB Toggle", "WB Toggle", {512, 380, 50, 10}},
    {K::Label, 0, kColor, "Table", "", {512, 397, 22, 8}},
    {K::DigitEdit, 1179, kColor, "", "Table", {536, 394, 16, 14}},
    // Backlight Compensation
    {K::CheckBox, 1054, kBlcGroup, "Show BLC Window", "Show BLC Window", {605, 20, 80, 10}},
    {K::ValueDisplay, 1151, kBlcGroup, "", "Show BLC Window value", {767, 18, 24, 14}},
    // Edge Enhancement
    {K::CheckBox, 1116, kEdgeGroup, "Sharpness On/Off", "Sharpness On/Off", {605, 150, 90, 10}},
    {K::ValueDisplay, 1153, kEdgeGroup, "", "Sharpness value", {767, 148, 24, 14}},
    {K::CheckBox, 1117, kEdgeGroup, "Show Edges", "Show Edges", {605, 162, 90, 10}},
    {K::CheckBox, 1118, kEdgeGroup, "Edge RGB Gamma Enable", "Edge RGB Gamma Enable",
     {605, 174, 120, 10}},
    {K::CheckBox, 1119, kEdgeGroup, "Post edge enhancement enable", "Post edge enhancement enable",
     {605, 186, 140, 10}},
    // Noise Reduction
    {K::CheckBox, 1122, kNoiseGroup, "Noise Reduction On/Off", "Noise Reduction On/Off",
     {605, 248, 110, 10}},
    {K::ValueDisplay, 1154, kNoiseGroup, "", "Noise Reduction value", {767, 246, 24, 14}},
    {K::CheckBox, 1125, kNoiseGroup, "Bilateral Filter On/Off", "Bilateral Filter On/Off",
     {605, 282, 110, 10}},
    {K::ValueDisplay, 1155, kNoiseGroup, "", "Bilateral Filter value", {767, 280, 24, 14}},
    {K::Label, 0, kNoiseGroup, "Defect Pixel Correction", "", {605, 334, 100, 8}},
    // Serial Number
    {K::SerialField, 1160, kSerial, "", "Serial Number", {604, 396, 192, 14}},
    // Lens shading correction
    {K::CheckBox, 1136, kLscGroup, "Lens shading correction On/Off",
     "Lens shading correction On/Off", {814, 20, 140, 10}},
    {K::ValueDisplay, 1152, kLscGroup, "", "Lens shading correction value", {976, 18, 24, 14}},
    // Color Supression
    {K::CheckBox, 1133, kSuppressionGroup, "Correction Filter On/Off", "Correction Filter On/Off",
     {814, 182, 110, 10}},
    {K::ValueDisplay, 1157, kSuppressionGroup, "", "Correction Filter value", {976, 180, 24, 14}},
    // Maintenance area
    {K::PushButton, 0, kMaintenance, "Save Registers to File", "", {820, 228, 84, 14}},
    {K::PushButton, 0, kMaintenance, "Save EEPROM to File", "", {820, 246, 84, 14}},
    {K::PushButton, 0, kMaintenance, "Write File To EEPROM", "", {820, 264, 84, 14}},
    {K::PushButton, 1102, kMaintenance, "Read Registers", "", {916, 228, 84, 14}},
    {K::PushButton, 1100, kMaintenance, "Save Registers", "", {916, 246, 84, 14}},
    {K::PushButton, 1103, kMaintenance, "Reset Registers", "", {916, 264, 84, 14}},
    {K::DropDownList, 1047, kMaintenance, "", "Command", {820, 282, 180, 14}},
    // Register Read/Write
    {K::Label, 0, kRegister, "Register", "", {854, 318, 28, 8}},
    {K::HexEdit, 1109, kRegister, "", "Register", {856, 330, 24, 14}},
    {K::Label, 0, kRegister, "Data", "", {901, 318, 17, 8}},
    {K::HexEdit, 1112, kRegister, "", "Data", {900, 330, 24, 14}},
    {K::FlatButton, 1166, kRegister, "+", "Next register", {843, 328, 7, 8}},
    {K::FlatButton, 1167, kRegister, "-", "Previous register", {843, 337, 7, 8}},
    {K::FlatButton, 1168, kRegister, "+", "Data plus one", {929, 328, 7, 8}},
    {K::FlatButton, 1169, kRegister, "-", "Data minus one", {929, 337, 7, 8}},
    {K::PushButton, 1107, kRegister, "Read", "Read", {956, 318, 50, 14}},
    {K::PushButton, 1108, kRegister, "Write", "Write", {956, 336, 50, 14}},
    {K::Label, 0, kRegister, "bits", "", {814, 348, 13, 8}},
    {K::CheckBox, 1113, kRegister, "", "Bit 7", {844, 348, 12, 10}},
    {K::CheckBox, 1114, kRegister, "", "Bit 6", {856, 348, 12, 10}},
    {K::CheckBox, 1115, kRegister, "", "Bit 5", {868, 348, 12, 10}},
    {K::CheckBox, 1121, kRegister, "", "Bit 4", {880, 348, 12, 10}},
    {K::CheckBox, 1124, kRegister, "", "Bit 3", {892, 348, 12, 10}},
    {K::CheckBox, 1127, kRegister, "", "Bit 2", {904, 348, 12, 10}},
    {K::CheckBox, 1129, kRegister, "", "Bit 1", {916, 348, 12, 10}},
    {K::CheckBox, 1132, kRegister, "", "Bit 0", {928, 348, 12, 10}},
    // Info
    {K::Label, 0, kInfo, "Firmware Version", "", {813, 384, 59, 8}},
    {K::InfoField, 1004, kInfo, "", "Firmware Version", {819, 396, 40, 14}},
    {K::Label, 0, kInfo, "Camera Type", "", {889, 384, 45, 8}},
    {K::InfoField, 1101, kInfo, "", "Camera Type", {891, 396, 40, 14}},
    {K::Label, 0, kInfo, "Framerate", "", {963, 384, 35, 8}},
    {K::InfoField, 1099, kInfo, "", "Framerate", {963, 396, 40, 14}},
};
// clang-format on

// Every control of the catalogue has its place, once: a slider row for each binding in a group
// the layout frames, a fixed place for every other control.
template <typename Places, typename Key>
constexpr int CountOf(const Places& places, Key key) {
    int count = 0;
    for (const auto& place : places) {
        count += key(place) ? 1 : 0;
    }
    return count;
}

constexpr int FixedPlacesOf(int id) {
    return CountOf(kFixedItems, [id](const FixedItem& item) { return item.id == id; });
}

template <typename Controls>
constexpr bool EachPlacedOnce(const Controls& controls) {
    for (const auto& control : controls) {
        if (FixedPlacesOf(control.id) != 1) {
            return false;
        }
    }
    return true;
}

constexpr bool EachIdPlacedOnce(std::initializer_list<int> ids) {
    for (const int id : ids) {
        if (FixedPlacesOf(id) != 1) {
            return false;
        }
    }
    return true;
}

static_assert(kRowPlaces.size() == kSliderBindings.size(), "one row place per slider binding");
static_assert(
    [] {
        for (const SliderBinding& binding : kSliderBindings) {
            const int id = binding.sliderId;
            const std::string_view group = binding.group;
            if (CountOf(kRowPlaces, [id](const RowPlace& place) { return place.sliderId == id; }) !=
                    1 ||
                CountOf(kGroups,
                        [group](const GroupFrame& frame) { return frame.caption == group; }) != 1) {
                return false;
            }
        }
        return true;
    }(),
    "every slider binding has its row place and its group's frame");
static_assert(EachPlacedOnce(kValueDisplays) && EachPlacedOnce(kBitCheckBoxes) &&
                  EachPlacedOnce(kModeCheckBoxes) && EachPlacedOnce(kListBindings) &&
                  EachPlacedOnce(kMatrixEdits),
              "every display, box, list and matrix edit has one place");
static_assert(
    [] {
        for (const int id : kValueBitBoxes) {
            if (FixedPlacesOf(id) != 1) {
                return false;
            }
        }
        return EachIdPlacedOnce(
            {kMatrixTableEdit, kMaintenanceList, kReadRegistersButton, kSaveRegistersButton,
             kResetRegistersButton, kPushWhiteAutoButton, kPushWhiteManualButton, kRegisterField,
             kDataField, kRegisterPlusButton, kRegisterMinusButton, kDataPlusButton,
             kDataMinusButton, kRegisterReadButton, kRegisterWriteButton, kFirmwareVersionField,
             kCameraTypeField, kFramerateField, kSerialNumberField});
    }(),
    "every panel control has one place");

// And the other way: a display, a check box or a list placed in the window has its row in the
// catalogue (or is one of the register panel's bit boxes, or the maintenance list).
template <typename Controls>
constexpr bool InCatalogue(const Controls& controls, int id) {
    for (const auto& control : controls) {
        if (control.id == id) {
            return true;
        }
    }
    return false;
}

static_assert(
    [] {
        for (const FixedItem& item : kFixedItems) {
            const int id = item.id;
            const bool bound =
                (item.kind == K::ValueDisplay && InCatalogue(kValueDisplays, id)) ||
                (item.kind == K::CheckBox &&
                 (InCatalogue(kBitCheckBoxes, id) || InCatalogue(kModeCheckBoxes, id) ||
                  std::ranges::find(kValueBitBoxes, id) != kValueBitBoxes.end())) ||
                (item.kind == K::DropDownList &&
                 (InCatalogue(kListBindings, id) || id == kMaintenanceList));
            const bool needsRow = item.kind == K::ValueDisplay || item.kind == K::CheckBox ||
                                  item.kind == K::DropDownList;
            if (needsRow && !bound) {
                return false;
            }
        }
        return true;
    }(),
    "every placed display, box and list has its catalogue row");

// The file buttons carry no number; they get names instead.
std::string ObjectName(const FixedItem& item) {
    if (item.id != 0) {
        return std::to_string(item.id);
    }
    if (item.caption == "Save Registers to File") {
        return std::string(kSaveRegistersToFileButton);
    }
    if (item.caption == "Save EEPROM to File") {
        return std::string(kSaveEepromToFileButton);
    }
    if (item.caption == "Write File To EEPROM") {
        return std::string(kWriteFileToEepromButton);
    }
    return {};
}

std::string_view GroupOf(std::string_view caption) {
    return caption == kMaintenance ? std::string_view{} : caption;
}

const GroupFrame& FrameOf(std::string_view caption) {
    const auto found = std::find_if(kGroups.begin(), kGroups.end(),
                                    [&](const GroupFrame& g) { return g.caption == caption; });
    if (found == kGroups.end()) {
        std::abort();  // checked at compile time above
    }
    return *found;
}

int RowTop(int sliderId) {
    const auto found = std::find_if(kRowPlaces.begin(), kRowPlaces.end(),
                                    [&](const RowPlace& r) { return r.sliderId == sliderId; });
    if (found == kRowPlaces.end()) {
        std::abort();  // checked at compile time above
    }
    return found->y;
}

std::vector<LayoutItem> BuildLayout() {
    std::vector<LayoutItem> items;
    auto addFrame = [&](const GroupFrame& frame, std::string_view outer) {
        items.push_back({K::GroupBox, 0, "", std::string(outer), std::string(frame.caption),
                         std::string(frame.caption), false, frame.rect});
    };
    for (const GroupFrame& frame : kGroups) {
        addFrame(frame, frame.outer);
    }

    for (const SliderBinding& binding : kSliderBindings) {
        const GroupFrame& frame = FrameOf(binding.group);
        const int y = RowTop(binding.sliderId);
        const int labelX = frame.rect.x + 8;
        const int sliderX = frame.rect.x + frame.sliderOffset;
        const std::string group(binding.group);
        const std::string label(binding.label);
        items.push_back({K::Label,
                         0,
                         "",
                         group,
                         label,
                         label,
                         false,
                         {labelX, y + 3, sliderX - labelX - 2, 8}});
        items.push_back({K::Slider,
                         binding.sliderId,
                         std::to_string(binding.sliderId),
                         group,
                         "",
                         label,
                         false,
                         {sliderX, y, 100, 15}});
        items.push_back({K::HexEdit,
                         binding.editId,
                         std::to_string(binding.editId),
                         group,
                         "",
                         label + " value",
                         binding.leftAligned,
                         {sliderX + 101, y, 24, 14}});
    }

    for (const FixedItem& item : kFixedItems) {
        items.push_back({item.kind, item.id, ObjectName(item), std::string(GroupOf(item.group)),
                         std::string(item.caption),
                         std::string(item.label.empty() ? item.caption : item.label), false,
                         item.rect});
    }
    return items;
}

}  // namespace

const std::vector<LayoutItem>& WindowLayout() {
    static const std::vector<LayoutItem> layout = BuildLayout();
    return layout;
}

int TextLimit(const LayoutItem& item) {
    switch (item.kind) {
        case ControlKind::HexEdit:
            // Partner edits take their binding's text length; the register field is not
            // limited; the data field and the matrix edits take four characters.
            if (const SliderBinding* binding = FindSliderBinding(item.id)) {
                return binding->TextLength();
            }
            return item.id == kRegisterField ? 0 : 4;
        case ControlKind::DigitEdit:
            return 1;
        default:
            return 0;
    }
}

}  // namespace t9l53
