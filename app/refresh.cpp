// Setting every control of the window from the parameter table.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <span>

#include "hex_text.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

namespace {

bool Bit(std::uint8_t value, unsigned bit) {
    return ((value >> bit) & 1U) != 0;
}

}  // namespace

void CquoringuiT9L53Dlg::SetSliderFromRow(const SliderBinding& binding) {
    QSlider* slider = Slider(binding.sliderId);
    {
        const QSignalBlocker quiet(slider);
        slider->setRange(binding.nineBit ? 0 : table_.Minimum(binding.row),
                         binding.MaximumPosition(table_));
    }
    if (!binding.nineBit) {
        SetSliderPosition(binding.sliderId, table_.Value(binding.row));
        return;
    }
    // Bit 8 of a gain comes from its high row; the edit shows the position from the start.
    const int position =
        ((table_.Value(binding.highRow) * 256) & 0x1FF) | table_.Value(binding.row);
    SetSliderPosition(binding.sliderId, position);
    Edit(binding.editId)
        ->setText(QString::fromStdString(FormatHex(static_cast<unsigned>(position), 3)));
}

void CquoringuiT9L53Dlg::ShowBitBox(const BitCheckBox& box) {
    SetCheckedQuietly(box.id, Bit(table_.Value(box.row), box.bit) != box.inverted);
}

void CquoringuiT9L53Dlg::SetDisplay(int displayId, std::uint8_t value) {
    Edit(displayId)->setText(QString::fromStdString(FormatHex(value, 2)));
}

void CquoringuiT9L53Dlg::SetCheckedQuietly(int checkBoxId, bool checked) {
    QCheckBox* box = CheckBox(checkBoxId);
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

void CquoringuiT9L53Dlg::SelectQuietly(int listId, int index) {
    QComboBox* list = List(listId);
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index < list->count() ? index : -1);
}

void CquoringuiT9L53Dlg::EnableSlider(int sliderId, bool enabled) {
    if (const SliderBinding* binding = FindSliderBinding(sliderId)) {
        Slider(binding->sliderId)->setEnabled(enabled);
        Edit(binding->editId)->setEnabled(enabled);
    }
}

void CquoringuiT9L53Dlg::RefreshControls(RefreshMode mode) {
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
        QTimer::singleShot(0, this, [this] { RunPendingDraws(); });
    }
}

void CquoringuiT9L53Dlg::RefreshAllControls(RefreshMode mode) {
    // Every control of the catalogue shows its row; setting them runs no handler that writes
    // (a matrix edit's finds the cached value).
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
        SelectQuietly(binding.id, table_.Value(binding.row));
    }
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        Edit(matrixEdit.id)
            ->setText(QString::fromStdString(FormatHex(table_.Value(matrixEdit.row), 2)));
    }
    // In catalogue order, which is also the order in which clamped values are written after it.
    for (const SliderBinding& binding : kSliderBindings) {
        SetSliderFromRow(binding);
    }
    // The steps of the modes: which controls the boxes just set make usable.
    ApplyWhiteBalanceEnabling();
    List(kAntiFlickerList)->setEnabled(CheckBox(kAeAutomaticBox)->isChecked());
    const bool ratioManual = !CheckBox(kRatioAutoBox)->isChecked();
    for (const int slider : kRatioSliders) {
        EnableSlider(slider, ratioManual);
    }
    ShowCameraInfo();

    switch (mode) {
        case RefreshMode::Initial: {
            UpdateExposureControls();
            QComboBox* maintenance = List(kMaintenanceList);
            {
                const QSignalBlocker quiet(maintenance);
                for (const std::string_view text : kMaintenanceTexts) {
                    maintenance->addItem(QString::fromUtf8(text.data(), text.size()));
                }
            }
            SelectQuietly(kMaintenanceList, 0);
            ShowRegisterValue(0, 0);
            ShowSerialNumber();
            break;
        }
        case RefreshMode::Reload:
            ShowSerialNumber();
            break;
        case RefreshMode::Quick:
            break;
    }
}

void CquoringuiT9L53Dlg::ApplyWhiteBalanceEnabling() {
    const bool automatic = CheckBox(kWbAutoBox)->isChecked();
    for (const int slider : kWhiteBalanceGainSliders) {
        EnableSlider(slider, !automatic);
    }
    for (const int slider : kAwbSpeedSliders) {
        EnableSlider(slider, automatic);
    }
}

void CquoringuiT9L53Dlg::UpdateExposureControls() {
    for (const ListBinding& binding : kListBindings) {
        QComboBox* list = List(binding.id);
        {
            const QSignalBlocker quiet(list);
            for (const std::string_view text : binding.texts) {
                list->addItem(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
            }
        }
        SelectQuietly(binding.id, table_.Value(binding.row));
    }
    ApplyExposureEnabling();
}

void CquoringuiT9L53Dlg::ApplyExposureEnabling() {
    const bool automatic = CheckBox(kAeAutomaticBox)->isChecked();
    const bool fixed = CheckBox(kAeFixedBox)->isChecked();
    for (const int slider : kAutomaticExposureSliders) {
        EnableSlider(slider, automatic);
    }
    EnableSlider(kGainSlider, !automatic);
    CheckBox(kAeFixedBox)->setEnabled(!automatic);
    const bool shutterUsable = !automatic && fixed;
    List(kShutterList)->setEnabled(shutterUsable);
    EnableSlider(kExposureSlider, !automatic && !fixed);
}

}  // namespace t9l53
