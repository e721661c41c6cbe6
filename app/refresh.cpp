// Setting every control of the window from the parameter table.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <cstdlib>
#include <initializer_list>

#include "hex_text.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

bool Bit(std::uint8_t value, unsigned bit) {
    return ((value >> bit) & 1U) != 0;
}

const BitCheckBox& BitBox(int id) {
    for (const BitCheckBox& box : kBitCheckBoxes) {
        if (box.id == id) {
            return box;
        }
    }
    std::abort();  // every box named below is in the table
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

void CquoringuiT9L53Dlg::RefreshAllControls(RefreshMode mode) {
    // Each step names rows by identifier; the sliders and boxes are found through the catalogue.
    auto sliders = [this](std::initializer_list<ParameterId> rows) {
        for (const ParameterId row : rows) {
            for (const SliderBinding& binding : kSliderBindings) {
                if (!binding.nineBit && binding.row == row) {
                    SetSliderFromRow(binding);
                }
            }
        }
    };
    auto boxes = [this](std::initializer_list<int> ids) {
        for (const int id : ids) {
            const BitCheckBox& box = BitBox(id);
            SetCheckedQuietly(id, Bit(table_.Value(box.row), box.bit) != box.inverted);
        }
    };
    auto display = [this](int id, ParameterId row) { SetDisplay(id, table_.Value(row)); };

    sliders({Brightness, Contrast, Gamma1, Gamma2, Black1, Black2, Hue, Saturation});
    display(1145, Mirror);
    boxes({1021, 1022});
    SetCheckedQuietly(kAeAutomaticBox, !Bit(table_.Value(AeMode), 0));
    display(1149, AeMode);
    sliders({AeTarget, AeUpSpeed, AeDownSpeed, AeHysteresis, AnalogGainLimit, DigitalGainLimit,
             Gain, Exposure});
    SetCheckedQuietly(kAeFixedBox, Bit(table_.Value(AeMode), 1));
    List(kAntiFlickerList)->setEnabled(CheckBox(kAeAutomaticBox)->isChecked());
    for (const ListBinding& list : kListBindings) {
        display(list.displayId, list.row);
    }
    for (const ListBinding& list : kListBindings) {
        SelectQuietly(list.id, table_.Value(list.row));
    }
    display(1151, BlcWindowShow);
    boxes({1054});
    sliders({BlcWindowWeight, BlcWindowX, BlcWindowY, BlcWindowWidth, BlcWindowHeight});
    display(1158, AwbWindowShow);
    boxes({1057});
    sliders({AwbWindowX, AwbWindowY, AwbWindowWidth, AwbWindowHeight});
    SetCheckedQuietly(kWbAutoBox, !Bit(table_.Value(WbMode), 0));
    display(1146, WbMode);
    UpdateGainControls();
    sliders({AwbSpeed, AwbHysteresis});
    SetCheckedQuietly(kRatioAutoBox, !Bit(table_.Value(RatioMode), 0));
    boxes({1089});
    display(1147, RatioMode);
    sliders({RedGreenRatio, BlueGreenRatio});
    const bool ratioManual = !CheckBox(kRatioAutoBox)->isChecked();
    for (const int slider : kRatioSliders) {
        EnableSlider(slider, ratioManual);
    }
    boxes({1090});
    SetCheckedQuietly(kWbToggleBox, Bit(table_.Value(CcrMode), 1));
    // Setting the text runs each matrix edit's own handler, which finds the cached value.
    for (const MatrixEdit& edit : kMatrixEdits) {
        Edit(edit.id)->setText(QString::fromStdString(FormatHex(table_.Value(edit.row), 2)));
    }
    display(1148, CcrMode);
    display(1153, EdgeFlags);
    boxes({1116, 1117, 1118, 1119});
    sliders({SharpnessLevel});
    boxes({1122});
    display(1154, NrEnable);
    boxes({1125});
    display(1155, BlfEnable);
    sliders({NrLevel, BlfLevel, BlfHfLevel, DpcLevel});
    sliders({LscRedRatio, LscGreen1Ratio, LscGreen2Ratio, LscBlueRatio, LscScale, LscX, LscY});
    boxes({1136});
    display(1152, LscEnable);
    boxes({1133});
    display(1157, ColorSuppressionEnable);
    sliders({ColorSuppressionLevel});
    display(1196, AnalogEnables);
    sliders({AnalogContrast, AnalogBrightness, AnalogSaturation, AnalogHue, AnalogYGain,
             AnalogUGain, AnalogVGain, AnalogCbOffset, AnalogCrOffset});
    boxes({1192, 1176, 1194, 1193});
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
