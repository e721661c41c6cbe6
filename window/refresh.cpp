// Setting every control of the window from the parameter table.
#include <span>

#include "control_panel.h"
#include "hex_text.h"

namespace t9l53 {

namespace {

bool Bit(std::uint8_t value, unsigned bit) {
    return ((value >> bit) & 1U) != 0;
}

template <typename Texts>
std::vector<std::string> Entries(const Texts& texts) {
    return {texts.begin(), texts.end()};
}

}  // namespace

void ControlPanel::SetSliderFromRow(const SliderBinding& binding) {
    view_.SetSliderRange(binding.sliderId, binding.nineBit ? 0 : table_.Minimum(binding.row),
                         binding.MaximumPosition(table_));
    if (!binding.nineBit) {
        SetSliderPosition(binding.sliderId, table_.Value(binding.row));
        return;
    }
    // Bit 8 of a gain comes from its high row; the edit shows the position from the start.
    const int position =
        ((table_.Value(binding.highRow) * 256) & 0x1FF) | table_.Value(binding.row);
    SetSliderPosition(binding.sliderId, position);
    view_.SetText(binding.editId, FormatHex(static_cast<unsigned>(position), 3));
}

void ControlPanel::ShowBitBox(const BitCheckBox& box) {
    view_.SetChecked(box.id, Bit(table_.Value(box.row), box.bit) != box.inverted);
}

void ControlPanel::SetDisplay(int displayId, std::uint8_t value) {
    view_.SetText(displayId, FormatHex(value, 2));
}

void ControlPanel::SetListEntries(int listId, const std::vector<std::string>& entries) {
    view_.SetListEntries(listId, entries);
    listSizes_[listId] = static_cast<int>(entries.size());
}

void ControlPanel::Select(int listId, int index) {
    const auto found = listSizes_.find(listId);
    const int size = found == listSizes_.end() ? 0 : found->second;
    view_.Select(listId, index < size ? index : -1);
}

void ControlPanel::EnableSlider(int sliderId, bool enabled) {
    if (const SliderBinding* binding = FindSliderBinding(sliderId)) {
        view_.SetEnabled(binding->sliderId, enabled);
        view_.SetEnabled(binding->editId, enabled);
    }
}

void ControlPanel::RefreshControls(RefreshMode mode) {
    // Sliders that clamp a camera value write it one event-loop turn after the refresh, so the
    // refresh itself only reads (and the register panel ends showing those writes).
    const bool outerRefresh = !refreshing_;
    refreshing_ = true;
    RefreshAllControls(mode);
    if (!outerRefresh) {
        return;
    }
    refreshing_ = false;
    if (!pendingDraws_.empty()) {
        view_.Post([this] { RunPendingDraws(); });
    }
}

void ControlPanel::RefreshAllControls(RefreshMode mode) {
    // Every control of the catalogue shows its row; setting them runs no handler.
    for (const ValueDisplay& display : kValueDisplays) {
        SetDisplay(display.id, table_.Value(display.row));
    }
    for (const std::span<const BitCheckBox> boxes :
         {std::span<const BitCheckBox>(kBitCheckBoxes),
          std::span<const BitCheckBox>(kModeCheckBoxes)}) {
        for (const BitCheckBox& box : boxes) {
            ShowBitBox(box);
        }
    }
    for (const ListBinding& binding : kListBindings) {
        Select(binding.id, table_.Value(binding.row));
    }
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        view_.SetText(matrixEdit.id, FormatHex(table_.Value(matrixEdit.row), 2));
    }
    // In catalogue order, which is also the order in which clamped values are written after it.
    for (const SliderBinding& binding : kSliderBindings) {
        SetSliderFromRow(binding);
    }
    // The steps of the modes: which controls the boxes just set make usable.
    ApplyWhiteBalanceEnabling();
    view_.SetEnabled(kAntiFlickerList, view_.Checked(kAeAutomaticBox));
    const bool ratioManual = !view_.Checked(kRatioAutoBox);
    for (const int slider : kRatioSliders) {
        EnableSlider(slider, ratioManual);
    }
    ShowCameraInfo();

    switch (mode) {
        case RefreshMode::Initial:
            UpdateExposureControls();
            SetListEntries(kMaintenanceList, Entries(kMaintenanceTexts));
            Select(kMaintenanceList, 0);
            ShowRegisterValue(0, 0);
            ShowSerialNumber();
            break;
        case RefreshMode::Reload:
            ShowSerialNumber();
            break;
        case RefreshMode::Quick:
            break;
    }
}

void ControlPanel::ApplyWhiteBalanceEnabling() {
    const bool automatic = view_.Checked(kWbAutoBox);
    for (const int slider : kWhiteBalanceGainSliders) {
        EnableSlider(slider, !automatic);
    }
    for (const int slider : kAwbSpeedSliders) {
        EnableSlider(slider, automatic);
    }
}

void ControlPanel::UpdateExposureControls() {
    for (const ListBinding& binding : kListBindings) {
        SetListEntries(binding.id, Entries(binding.texts));
        Select(binding.id, table_.Value(binding.row));
    }
    ApplyExposureEnabling();
}

void ControlPanel::ApplyExposureEnabling() {
    const bool automatic = view_.Checked(kAeAutomaticBox);
    const bool fixed = view_.Checked(kAeFixedBox);
    for (const int slider : kAutomaticExposureSliders) {
        EnableSlider(slider, automatic);
    }
    EnableSlider(kGainSlider, !automatic);
    view_.SetEnabled(kAeFixedBox, !automatic);
    const bool shutterUsable = !automatic && fixed;
    view_.SetEnabled(kShutterList, shutterUsable);
    EnableSlider(kExposureSlider, !automatic && !fixed);
}

}  // namespace t9l53
