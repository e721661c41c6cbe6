// The mode and special controls. Each handler reacts to the user only (a click, a chosen entry,
// text typed into an edit); the refresh sets the same controls without running them.
#include "mode_controls.h"

#include <array>
#include <cstdio>

#include "access_cause.h"
#include "control_panel.h"
#include "hex_text.h"
#include "parameter_reads.h"
#include "push_to_white.h"

namespace t9l53 {

namespace {

constexpr std::uint8_t kNoSelectionValue = 0xFF;

constexpr unsigned kMatrixSettleMs = 50;
constexpr std::size_t kMatrixTextLength = 4;

// The sliders that show the measured red, green and blue gains, in kWhiteGainRows' order.
constexpr std::array<int, kWhiteGainRows.size()> kPushWhiteGainSliders = {1104, 1105, 1106};

std::uint8_t WithBit(std::uint8_t value, unsigned bit, bool set) {
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    return set ? static_cast<std::uint8_t>(value | mask) : static_cast<std::uint8_t>(value & ~mask);
}

// The value display beside a row's controls.
int DisplayOf(ParameterId row) {
    for (const ValueDisplay& display : kValueDisplays) {
        if (display.row == row) {
            return display.id;
        }
    }
    return 0;
}

}  // namespace

bool ModeControls::BoxClicked(int boxId, bool checked) {
    for (const BitCheckBox& box : kBitCheckBoxes) {
        if (box.id == boxId) {
            BitBoxClicked(box, checked);
            return true;
        }
    }
    using Handler = void (ModeControls::*)(bool);
    struct ModeBox {
        int id;
        Handler handler;
    };
    static constexpr std::array<ModeBox, 5> kModeBoxes = {{
        {kAeAutomaticBox, &ModeControls::AeAutomaticClicked},
        {kAeFixedBox, &ModeControls::AeFixedClicked},
        {kWbAutoBox, &ModeControls::WbAutoClicked},
        {kRatioAutoBox, &ModeControls::RatioAutoClicked},
        {kWbToggleBox, &ModeControls::WbToggleClicked},
    }};
    for (const ModeBox& box : kModeBoxes) {
        if (box.id == boxId) {
            (this->*box.handler)(checked);
            return true;
        }
    }
    return false;
}

bool ModeControls::EntryChosen(int listId, int index) {
    for (const ListBinding& binding : kListBindings) {
        if (binding.id == listId) {
            ListActivated(binding, index);
            return true;
        }
    }
    return false;
}

bool ModeControls::ButtonClicked(std::string_view name) {
    if (IsButton(name, kPushWhiteAutoButton)) {
        PushToWhite(kPushWhiteAuto);
    } else if (IsButton(name, kPushWhiteManualButton)) {
        PushToWhite(kPushWhiteManual);
    } else {
        return false;
    }
    return true;
}

bool ModeControls::EditChanged(int editId, const std::string& text) {
    if (editId == kMatrixTableEdit) {
        TableEditChanged(text);
        return true;
    }
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        if (matrixEdit.id == editId) {
            MatrixEditChanged(matrixEdit, text);
            return true;
        }
    }
    return false;
}

std::optional<std::uint8_t> ModeControls::ReadCcrModeFor(std::string_view sequence) {
    const ParameterId rows[] = {CcrMode};
    const SequenceReads read = ReadRowsForSequence(panel_.TheCamera(), rows, sequence);
    if (!read.Succeeded()) {
        // No message box: the design keeps these silent; the status line says it.
        panel_.Status().SequenceStopped(read.statusText);
        panel_.ShowLinkStatus();
        return std::nullopt;
    }
    return read.values[0];
}

void ModeControls::BitBoxClicked(const BitCheckBox& box, bool checked) {
    const std::uint8_t value =
        WithBit(panel_.Table().Value(box.row), box.bit, checked != box.inverted);
    panel_.ApplyParameter(box.row, value);
    // The display shows what was meant even when the guard declines to write it.
    panel_.SetDisplay(box.displayId, value);
}

void ModeControls::AeAutomaticClicked(bool checked) {
    // Bit 0 set means manual exposure.
    const std::uint8_t value = WithBit(panel_.Table().Value(AeMode), 0, !checked);
    panel_.ApplyExposureEnabling();
    panel_.View().SetEnabled(kAntiFlickerList, checked);
    panel_.ApplyParameter(AeMode, value);
    panel_.SetDisplay(DisplayOf(AeMode), value);
}

void ModeControls::AeFixedClicked(bool checked) {
    const std::uint8_t value = WithBit(panel_.Table().Value(AeMode), 1, checked);
    panel_.EnableSlider(kExposureSlider, !checked);
    panel_.View().SetEnabled(kShutterList, checked);
    panel_.ApplyParameter(AeMode, value);
    panel_.SetDisplay(DisplayOf(AeMode), value);
}

void ModeControls::WbAutoClicked(bool checked) {
    // The whole register is replaced: this also ends a Push to White mode (0x10, 0x11, 0x90).
    const std::uint8_t value = checked ? 0x00 : 0x01;
    panel_.ApplyWhiteBalanceEnabling();
    panel_.ApplyParameter(WbMode, value);
    panel_.SetDisplay(DisplayOf(WbMode), value);
}

void ModeControls::RatioAutoClicked(bool checked) {
    const std::uint8_t value = WithBit(panel_.Table().Value(RatioMode), 0, !checked);
    const bool manualRatios = (value & 1U) != 0;
    for (const int slider : kRatioSliders) {
        panel_.EnableSlider(slider, manualRatios);
    }
    panel_.ApplyParameter(RatioMode, value);
    panel_.SetDisplay(DisplayOf(RatioMode), value);
}

void ModeControls::ListActivated(const ListBinding& binding, int index) {
    const std::uint8_t value = index < 0 ? kNoSelectionValue : static_cast<std::uint8_t>(index);
    panel_.ApplyParameter(binding.row, value);
    panel_.SetDisplay(binding.displayId, value);
}

void ModeControls::PushToWhite(const PushWhiteKind& kind) {
    const ControlPanel::Busy busy(panel_.View());
    const CameraParameterTable& table = panel_.Table();
    const auto started = [this, &table](std::uint8_t startMode) {
        panel_.View().SetChecked(kWbAutoBox, false);
        panel_.SetDisplay(DisplayOf(WbMode), startMode);
        panel_.ShowRegisterValue(table.Register(WbMode), startMode);
        for (const int slider : kWhiteBalanceGainSliders) {
            panel_.EnableSlider(slider, false);
        }
    };
    const PushWhiteResult result = RunPushToWhite(panel_.TheCamera(), kind, started);
    if (result.busy) {
        panel_.Status().SequenceStopped(WithNextStep(
            "Push to White stopped: " + AdapterInUseText(result.busyHolder) + "; nothing written",
            CauseKind::AdapterBusy));
        panel_.ShowLinkStatus();
        return;
    }
    // A gain the camera did not give would be written as 0x1FF: no gain is written then.
    if (!result.results.Succeeded()) {
        for (const int slider : kWhiteBalanceGainSliders) {
            panel_.EnableSlider(slider, true);
        }
        // The line says what the camera took, and the mode shown is the one it was last known
        // to hold.
        panel_.SetDisplay(DisplayOf(WbMode), result.finalMode);
        panel_.ShowRegisterValue(table.Register(WbMode), result.finalMode);
        // No message box: the design keeps these silent; the status line says it.
        panel_.Status().SequenceStopped(PushWhiteStoppedText(table, result));
        panel_.ShowLinkStatus();
        return;
    }
    // The gain sliders' own draw writes the new positions to the gain registers.
    for (std::size_t colour = 0; colour < kPushWhiteGainSliders.size(); ++colour) {
        const int sliderId = kPushWhiteGainSliders[colour];
        panel_.SetSliderPosition(sliderId, static_cast<int>(result.gains[colour]));
        panel_.View().SetText(FindSliderBinding(sliderId)->editId,
                              FormatHex(result.gains[colour], 3));
    }
    for (const int slider : kWhiteBalanceGainSliders) {
        panel_.EnableSlider(slider, true);
    }
    panel_.SetDisplay(DisplayOf(WbMode), result.finalMode);
    panel_.ShowRegisterValue(table.Register(WbMode), result.finalMode);
    // Steps that failed on the way are said: the camera may not have measured.
    if (const std::string polls = PushWhiteTroubleLine(table, result); !polls.empty()) {
        panel_.Status().SequenceStopped(polls);
        panel_.ShowLinkStatus();
    }
}

void ModeControls::MatrixEditChanged(const MatrixEdit& matrixEdit, const std::string& text) {
    if (text.size() != kMatrixTextLength) {
        return;
    }
    // What the user typed stays as typed; only a well-formed number is written.
    if (const std::optional<unsigned> number = ParseHex(text)) {
        panel_.ApplyParameter(matrixEdit.row, *number);
    }
}

ModeControls::MatrixReload ModeControls::ReloadMatrix() {
    MatrixReload reload;
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        const RowRead read = ReadParameterRow(panel_.TheCamera(), matrixEdit.row);
        panel_.View().SetText(matrixEdit.id, FormatHex(read.value, 2));
        if (!read.Succeeded()) {
            if (reload.failed == 0) {
                reload.first = {read.status, panel_.TheCamera().Table().FindById(matrixEdit.row)};
            }
            ++reload.failed;
        }
    }
    return reload;
}

bool ModeControls::ChangeCcrMode(std::string_view sequence, std::uint8_t before,
                                 std::uint8_t value) {
    CameraParameterTable& table = panel_.TheCamera().Table();
    const std::uint8_t ccrRegister = table.Register(CcrMode);
    const AccessStatus status = WriteParameterRow(panel_.TheCamera(), CcrMode, value);
    char text[160];
    if (status != kAccessOk) {
        // The camera holds the mode just read: the row, the fields and the line say so.
        table.Store(CcrMode, before);
        panel_.ShowRegisterValue(ccrRegister, before);
        panel_.SetDisplay(DisplayOf(CcrMode), before);
        std::snprintf(text, sizeof text,
                      "%.*s stopped: writing 0x%02X to register 0x%02X failed 0x%X; nothing "
                      "written",
                      static_cast<int>(sequence.size()), sequence.data(),
                      static_cast<unsigned>(value), static_cast<unsigned>(ccrRegister),
                      static_cast<unsigned>(status));
        panel_.Status().SequenceStopped(text);
        panel_.ShowLinkStatus();
        return false;
    }
    panel_.ShowRegisterValue(ccrRegister, value);
    panel_.SetDisplay(DisplayOf(CcrMode), value);
    SleepMs(kMatrixSettleMs);
    if (const MatrixReload reload = ReloadMatrix(); reload.failed > 0) {
        const TableRead& first = reload.first;
        std::snprintf(text, sizeof text,
                      "%.*s: %s; reading register 0x%02X failed 0x%X (%u of %zu matrix reads "
                      "failed): %s 0xFF",
                      static_cast<int>(sequence.size()), sequence.data(),
                      WrittenText({{ccrRegister, value}}).c_str(),
                      first.failedRow != nullptr ? first.failedRow->registerNumber : 0U,
                      static_cast<unsigned>(first.status), reload.failed, kMatrixEdits.size(),
                      reload.failed == 1 ? "its field shows" : "their fields show");
        panel_.Status().SequenceStopped(text);
        panel_.ShowLinkStatus();
    }
    return true;
}

void ModeControls::WbToggleClicked(bool checked) {
    const ControlPanel::Busy busy(panel_.View());
    const std::optional<std::uint8_t> mode = ReadCcrModeFor("WB Toggle");
    // Nothing written: the box shows the camera's mode as it was.
    if (!mode || !ChangeCcrMode("WB Toggle", *mode, WithBit(*mode, 1, checked))) {
        panel_.View().SetChecked(kWbToggleBox, !checked);
    }
}

void ModeControls::TableEditChanged(const std::string& text) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
        return;  // only a decimal digit selects a table
    }
    const ControlPanel::Busy busy(panel_.View());
    const auto table = static_cast<unsigned>(text[0] - '0');
    const std::optional<std::uint8_t> mode = ReadCcrModeFor("Table");
    if (!mode) {
        return;
    }
    const unsigned lowBits = *mode & 0x0FU;
    ChangeCcrMode("Table", *mode, static_cast<std::uint8_t>(((table * 16U) % 256U) | lowBits));
}

}  // namespace t9l53
