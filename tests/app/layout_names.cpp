// Prints what a screen reader should find in the window, from the layout table itself: one line
// per control, "KIND<TAB>ACCESSIBLE NAME<TAB>PARTNER", where PARTNER is a slider's partner edit
// (the edit that shows the slider's position) and empty otherwise.
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "control_catalogue.h"
#include "window_layout.h"

namespace {

using t9l53::ControlKind;

constexpr std::array<std::pair<ControlKind, const char*>, 12> kKindNames = {{
    {ControlKind::GroupBox, "group"},
    {ControlKind::Label, "label"},
    {ControlKind::Slider, "slider"},
    {ControlKind::HexEdit, "edit"},
    {ControlKind::DigitEdit, "edit"},
    {ControlKind::ValueDisplay, "edit"},
    {ControlKind::InfoField, "edit"},
    {ControlKind::SerialField, "edit"},
    {ControlKind::CheckBox, "checkbox"},
    {ControlKind::DropDownList, "list"},
    {ControlKind::PushButton, "button"},
    {ControlKind::FlatButton, "button"},
}};

const char* KindName(ControlKind kind) {
    for (const auto& [known, name] : kKindNames) {
        if (known == kind) {
            return name;
        }
    }
    return "unknown";
}

std::string NameOfId(int id) {
    for (const t9l53::LayoutItem& item : t9l53::WindowLayout()) {
        if (item.id == id) {
            return item.AccessibleName();
        }
    }
    return {};
}

}  // namespace

int main() {
    for (const t9l53::LayoutItem& item : t9l53::WindowLayout()) {
        std::string partner;
        if (item.kind == ControlKind::Slider) {
            if (const t9l53::SliderBinding* binding = t9l53::FindSliderBinding(item.id)) {
                partner = NameOfId(binding->editId);
            }
        }
        std::printf("%s\t%s\t%s\n", KindName(item.kind), item.AccessibleName().c_str(),
                    partner.c_str());
    }
    return 0;
}
