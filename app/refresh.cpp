// Setting every control of the window from the parameter table.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <cstdlib>

#include "hex_text.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

// What one step of the refresh shows of its row; the controls are found through the catalogue.
enum class Shows {
    Sliders,       // the row's slider with its edit (not the 9-bit gains)
    Display,       // the row's value display
    BitBoxes,      // the row's bit boxes, in catalogue order
    ModeBox,       // the step's mode box
    List,          // the row's list selection
    MatrixEdit,    // the row's matrix edit, whose handler finds the cached value
    GainSliders,   // the 9-bit gains and what WB mode "Auto" enables
    AntiFlicker,   // the anti-flicker list, usable with automatic exposure
    RatioSliders,  // the ratio sliders, usable with ratio mode manual
};

struct RefreshStep {
    Shows shows;
    ParameterId row;
    int modeBox = 0;
};

namespace {

bool Bit(std::uint8_t value, unsigned bit) {
    return ((value >> bit) & 1U) != 0;
}

using S = Shows;
// Every refresh sets the controls in this order.
// clang-format off
constexpr RefreshStep kRefreshSteps[] = {
    {S::Sliders, Brightness}, {S::Sliders, Contrast}, {S::Sliders, Gamma1}, {S::Sliders, Gamma2},
    {S::Sliders, Black1}, {S::Sliders, Black2}, {S::Sliders, Hue}, {S::Sliders, Saturation},
    {S::Display, Mirror}, {S::BitBoxes, Mirror},
    {S::ModeBox, AeMode, kAeAutomaticBox}, {S::Display, AeMode},
    {S::Sliders, AeTarget}, {S::Sliders, AeUpSpeed}, {S::Sliders, AeDownSpeed},
    {S::Sliders, AeHysteresis}, {S::Sliders, AnalogGainLimit}, {S::Sliders, DigitalGainLimit},
    {S::Sliders, Gain}, {S::Sliders, Exposure},
    {S::ModeBox, AeMode, kAeFixedBox}, {S::AntiFlicker, AeMode},
    {S::Display, ShutterSpeed}, {S::Display, AntiFlicker},
    {S::List, ShutterSpeed}, {S::List, AntiFlicker},
    {S::Display, BlcWindowShow}, {S::BitBoxes, BlcWindowShow},
    {S::Sliders, BlcWindowWeight}, {S::Sliders, BlcWindowX}, {S::Sliders, BlcWindowY},
    {S::Sliders, BlcWindowWidth}, {S::Sliders, BlcWindowHeight},
    {S::Display, AwbWindowShow}, {S::BitBoxes, AwbWindowShow},
    {S::Sliders, AwbWindowX}, {S::Sliders, AwbWindowY}, {S::Sliders, AwbWindowWidth},
    {S::Sliders, AwbWindowHeight},
    {S::ModeBox, WbMode, kWbAutoBox}, {S::Display, WbMode}, {S::GainSliders, WbMode},
    {S::Sliders, AwbSpeed}, {S::Sliders, AwbHysteresis},
    {S::ModeBox, RatioMode, kRatioAutoBox}, {S::BitBoxes, RatioMode}, {S::Display, RatioMode},
    {S::Sliders, RedGreenRatio}, {S::Sliders, BlueGreenRatio}, {S::RatioSliders, RatioMode},
    {S::BitBoxes, CcrMode}, {S::ModeBox, CcrMode, kWbToggleBox},
    {S::MatrixEdit, ColorMatrixRR}, {S::MatrixEdit, ColorMatrixRG}, {S::MatrixEdit, ColorMatrixRB},
    {S::MatrixEdit, ColorMatrixGR}, {S::MatrixEdit, ColorMatrixGG}, {S::MatrixEdit, ColorMatrixGB},
    {S::MatrixEdit, ColorMatrixBR}, {S::MatrixEdit, ColorMatrixBG}, {S::MatrixEdit, ColorMatrixBB},
    {S::Display, CcrMode},
    {S::Display, EdgeFlags}, {S::BitBoxes, EdgeFlags},
    {S::Sliders, SharpnessLevel},
    {S::BitBoxes, NrEnable}, {S::Display, NrEnable},
    {S::BitBoxes, BlfEnable}, {S::Display, BlfEnable},
    {S::Sliders, NrLevel}, {S::Sliders, BlfLevel}, {S::Sliders, BlfHfLevel}, {S::Sliders, DpcLevel},
    {S::Sliders, LscRedRatio}, {S::Sliders, LscGreen1Ratio}, {S::Sliders, LscGreen2Ratio},
    {S::Sliders, LscBlueRatio}, {S::Sliders, LscScale}, {S::Sliders, LscX}, {S::Sliders, LscY},
    {S::BitBoxes, LscEnable}, {S::Display, LscEnable},
    {S::BitBoxes, ColorSuppressionEnable}, {S::Display, ColorSuppressionEnable},
    {S::Sliders, ColorSuppressionLevel},
    {S::Display, AnalogEnables},
    {S::Sliders, AnalogContrast}, {S::Sliders, AnalogBrightness}, {S::Sliders, AnalogSaturation},
    {S::Sliders, AnalogHue}, {S::Sliders, AnalogYGain}, {S::Sliders, AnalogUGain},
    {S::Sliders, AnalogVGain}, {S::Sliders, AnalogCbOffset}, {S::Sliders, AnalogCrOffset},
    {S::BitBoxes, AnalogEnables},
};
// clang-format on

// The one control of `controls` bound to `row` (for mode boxes: with identifier `id`).
template <typename Controls>
const auto& BoundTo(const Controls& controls, ParameterId row, int id = 0) {
    for (const auto& control : controls) {
        if (control.row == row && (id == 0 || control.id == id)) {
            return control;
        }
    }
    std::abort();  // every row a step names has its control in the catalogue
}

}  // namespace

void CquoringuiT9L53Dlg::SetSliderFromRow(const SliderBinding& binding) {
    QSlider* slider = Slider(binding.sliderId);
    {
        const QSignalBlocker quiet(slider);
        slider->setRange(table_.Minimum(binding.row), table_.Maximum(binding.row));
    }
    SetSliderPosition(binding.sliderId, table_.Value(binding.row));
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

void CquoringuiT9L53Dlg::ShowRefreshStep(const RefreshStep& step) {
    const ParameterId row = step.row;
    const auto showBox = [this, row](const BitCheckBox& box) {
        SetCheckedQuietly(box.id, Bit(table_.Value(row), box.bit) != box.inverted);
    };
    switch (step.shows) {
        case Shows::Sliders:
            for (const SliderBinding& binding : kSliderBindings) {
                if (!binding.nineBit && binding.row == row) {
                    SetSliderFromRow(binding);
                }
            }
            break;
        case Shows::Display:
            SetDisplay(BoundTo(kValueDisplays, row).id, table_.Value(row));
            break;
        case Shows::BitBoxes:
            for (const BitCheckBox& box : kBitCheckBoxes) {
                if (box.row == row) {
                    showBox(box);
                }
            }
            break;
        case Shows::ModeBox:
            showBox(BoundTo(kModeCheckBoxes, row, step.modeBox));
            break;
        case Shows::List:
            SelectQuietly(BoundTo(kListBindings, row).id, table_.Value(row));
            break;
        case Shows::MatrixEdit:
            Edit(BoundTo(kMatrixEdits, row).id)
                ->setText(QString::fromStdString(FormatHex(table_.Value(row), 2)));
            break;
        case Shows::GainSliders:
            UpdateGainControls();
            break;
        case Shows::AntiFlicker:
            List(kAntiFlickerList)->setEnabled(CheckBox(kAeAutomaticBox)->isChecked());
            break;
        case Shows::RatioSliders: {
            const bool ratioManual = !CheckBox(kRatioAutoBox)->isChecked();
            for (const int slider : kRatioSliders) {
                EnableSlider(slider, ratioManual);
            }
            break;
        }
    }
}

void CquoringuiT9L53Dlg::RefreshAllControls(RefreshMode mode) {
    for (const RefreshStep& step : kRefreshSteps) {
        ShowRefreshStep(step);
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

void CquoringuiT9L53Dlg::UpdateGainControls() {
    for (const SliderBinding& binding : kSliderBindings) {
        if (!binding.nineBit) {
            continue;
        }
        QSlider* slider = Slider(binding.sliderId);
        {
            const QSignalBlocker quiet(slider);
            slider->setRange(0x000, 0x1FF);
        }
        const int position =
            ((table_.Value(binding.highRow) * 256) & 0x1FF) | table_.Value(binding.row);
        SetSliderPosition(binding.sliderId, position);
        Edit(binding.editId)
            ->setText(QString::fromStdString(FormatHex(static_cast<unsigned>(position), 3)));
    }
    ApplyWhiteBalanceEnabling();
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
