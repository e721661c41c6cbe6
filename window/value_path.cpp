// The value-change path: every slider, edit, check box and list writes its register here.
#include <algorithm>
#include <optional>
#include <utility>

#include "control_panel.h"
#include "hex_text.h"
#include "parameter_reads.h"

namespace t9l53 {
namespace {

// The text a slider's partner edit shows for a position.
std::string PositionText(const SliderBinding& binding, int position) {
    return FormatHex(static_cast<unsigned>(position), binding.nineBit ? 3 : 2);
}

}  // namespace

void ControlPanel::ApplyParameter(std::uint32_t id, unsigned newValue) {
    const auto value = static_cast<std::uint8_t>(newValue % 256);
    // Redraws arrive with the cached value: they must cost no bus traffic.
    if (table_.Value(id) == value) {
        return;
    }
    if (value > table_.Maximum(id)) {
        return;
    }
    WriteParameterRow(camera_, id, value);  // a failed write is not retried or reported
    ShowRegisterValue(table_.Register(id), value);
}

void ControlPanel::ShowRegisterValue(std::uint8_t registerNumber, std::uint8_t value) {
    view_.SetText(kRegisterField, FormatHex(registerNumber, 2));
    ShowDataField(value);
}

void ControlPanel::ShowDataField(unsigned value) {
    const std::string text = FormatHex(value, 2);
    view_.SetText(kDataField, text);
    registerPanel_.EditChanged(kDataField, text);  // the bit boxes follow, as when typed
}

void ControlPanel::ShowValueBits(std::uint8_t value) {
    for (std::size_t bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        view_.SetChecked(kValueBitBoxes[bit], ((value >> bit) & 1U) != 0);
    }
}

void ControlPanel::ShowSliderPosition(const SliderBinding& binding) {
    const std::string text = PositionText(binding, view_.SliderPosition(binding.sliderId));
    if (view_.Text(binding.editId) != text) {
        view_.SetText(binding.editId, text);
    }
}

void ControlPanel::ShowMatrixValue(const MatrixEdit& matrixEdit) {
    const std::string text = FormatHex(table_.Value(matrixEdit.row), 2);
    if (view_.Text(matrixEdit.id) != text) {
        view_.SetText(matrixEdit.id, text);  // the row holds this value already
    }
}

void ControlPanel::DrawSlider(const SliderBinding& binding, int position) {
    view_.SetText(binding.editId, PositionText(binding, position));
    if (binding.nineBit) {
        ApplyParameter(binding.highRow, static_cast<unsigned>(position / 256));
        ApplyParameter(binding.row, static_cast<unsigned>(position % 256));
    } else {
        ApplyParameter(binding.row, static_cast<unsigned>(position));
    }
}

void ControlPanel::PartnerEditChanged(const SliderBinding& binding, const std::string& text) {
    if (static_cast<int>(text.size()) != binding.TextLength()) {
        return;  // an entry in progress
    }
    const std::optional<unsigned> number = ParseHex(text);
    if (!number) {
        return;
    }
    // A new position draws the slider, which writes; the current one changes nothing.
    const int maximum = view_.SliderMaximum(binding.sliderId);
    const int position = static_cast<int>(std::min(*number, static_cast<unsigned>(maximum)));
    const int before = view_.SliderPosition(binding.sliderId);
    if (position == before) {
        return;
    }
    view_.SetSliderPosition(binding.sliderId, position);  // the view keeps it in range
    if (const int after = view_.SliderPosition(binding.sliderId); after != before) {
        DrawSlider(binding, after);
    }
}

void ControlPanel::SetSliderPosition(int sliderId, int position) {
    const SliderBinding* binding = FindSliderBinding(sliderId);
    if (binding == nullptr || binding->sliderId != sliderId) {
        return;
    }
    view_.SetSliderPosition(sliderId, position);
    if (!shown_) {
        return;
    }
    if (!refreshing_) {
        DrawSlider(*binding, view_.SliderPosition(sliderId));
        return;
    }
    // A refresh only reads: the edit follows now, a clamped value is written after it.
    ShowSliderPosition(*binding);
    if (DrawWouldChangeRow(*binding) &&
        std::find(pendingDraws_.begin(), pendingDraws_.end(), binding) == pendingDraws_.end()) {
        pendingDraws_.push_back(binding);
    }
}

bool ControlPanel::DrawWouldChangeRow(const SliderBinding& binding) const {
    const auto position = static_cast<unsigned>(view_.SliderPosition(binding.sliderId));
    if (binding.nineBit) {
        return table_.Value(binding.highRow) != position / 256 ||
               table_.Value(binding.row) != position % 256;
    }
    return table_.Value(binding.row) != position;
}

void ControlPanel::RunPendingDraws() {
    const std::vector<const SliderBinding*> pending = std::move(pendingDraws_);
    pendingDraws_.clear();
    for (const SliderBinding* binding : pending) {
        DrawSlider(*binding, view_.SliderPosition(binding->sliderId));
    }
}

void ControlPanel::DrawAllSliders() {
    for (const SliderBinding& binding : kSliderBindings) {
        DrawSlider(binding, view_.SliderPosition(binding.sliderId));
    }
}

}  // namespace t9l53
