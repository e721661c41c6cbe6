// Where every control of the main window stands, in dialog units, and what kind of control it
// is. The window is built by looping over WindowLayout().
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace t9l53 {

// Dialog units: a horizontal unit is a quarter of the dialog font's average character width,
// a vertical unit an eighth of its height.
struct DialogRect {
    int x;
    int y;
    int width;
    int height;
};

inline constexpr DialogRect kMainWindowSize = {0, 0, 1018, 420};
inline constexpr DialogRect kAboutWindowSize = {0, 0, 188, 67};

enum class ControlKind {
    GroupBox,
    Label,
    Slider,        // horizontal track bar without ticks
    HexEdit,       // centred one-line edit (slider partners, matrix and register fields)
    DigitEdit,     // the one-digit "Table" edit
    ValueDisplay,  // disabled centred edit showing a row's value
    InfoField,     // disabled centred edit of the info panel
    SerialField,   // read-only borderless centred edit
    CheckBox,
    DropDownList,
    PushButton,
    FlatButton,  // the register panel's small "+" and "-"
};

struct LayoutItem {
    ControlKind kind;
    int id;               // 0 for controls without an identifier
    std::string name;     // object name: the identifier, or a name where there is none
    std::string group;    // caption of the enclosing group box ("" for none)
    std::string caption;  // visible text
    std::string label;    // what the control is, for its accessible name
    bool leftAligned;     // edits only
    DialogRect rect;

    std::string AccessibleName() const { return group.empty() ? label : group + ": " + label; }
};

// Every control of the main window, group boxes before their contents.
const std::vector<LayoutItem>& WindowLayout();

// How many characters the user can enter into an edit; 0 for no limit.
int TextLimit(const LayoutItem& item);

}  // namespace t9l53
