/*
 * Searches the constant binding tables linearly, from a control number to its slider binding and
 * from a parameter row to whether a control uses it.
 */
#include "control_catalogue.h"

#include <algorithm>

#include "maintenance_commands.h"

namespace t9l53 {

// Either number of a pair works: 1104 and 1023 both find Red Gain.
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
    // The generic check sees only the row field, so without this test RedGainHigh, bound solely as
    // a high row, would count as having no control.
    const bool gainHighRow =
        std::any_of(kSliderBindings.begin(), kSliderBindings.end(),
                    [id](const SliderBinding& b) { return b.nineBit && b.highRow == id; });
    return gainHighRow || AnyBoundTo(kSliderBindings, id) || AnyBoundTo(kValueDisplays, id) ||
           AnyBoundTo(kBitCheckBoxes, id) || AnyBoundTo(kModeCheckBoxes, id) ||
           AnyBoundTo(kListBindings, id) || AnyBoundTo(kMatrixEdits, id);
}

}  // namespace t9l53
