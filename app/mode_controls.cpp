// The mode and special controls. Each handler reacts to the user only (a click, a chosen entry,
// text typed or set into an edit); the refresh sets the same controls without running them.
#include "mode_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <optional>

#include "busy_sequence.h"
#include "control_catalogue.h"
#include "hex_text.h"
#include "parameter_reads.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

namespace {

constexpr std::uint8_t kNoSelectionValue = 0xFF;

constexpr int kPushWhiteAutoPolls = 100;
constexpr unsigned kPushWhitePollMs = 100;
constexpr unsigned kPushWhiteClearMs = 10;
constexpr unsigned kPushWhiteManualSettleMs = 10;
constexpr unsigned kMatrixSettleMs = 50;
constexpr std::uint8_t kPushWhiteDone = 0x11;
constexpr unsigned kNineBitMask = 0x1FF;

// The two Push to White buttons differ only in these.
struct PushWhiteKind {
    std::uint8_t startMode;
    unsigned settleMs;  // pause after the start write
    bool pollForDone;
};
constexpr PushWhiteKind kPushWhiteAuto = {0x10, 0, true};
constexpr PushWhiteKind kPushWhiteManual = {0x90, kPushWhiteManualSettleMs, false};

// The camera's measured gains, low and high row per colour, in the order they are cleared and
// read back, beside the slider that shows each colour.
struct PushWhiteGain {
    ParameterId low;
    ParameterId high;
    int sliderId;
};
constexpr std::array<PushWhiteGain, 3> kPushWhiteGains = {{
    {PushWhiteRedLow, PushWhiteRedHigh, 1104},
    {PushWhiteGreenLow, PushWhiteGreenHigh, 1105},
    {PushWhiteBlueLow, PushWhiteBlueHigh, 1106},
}};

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

// Owned by the dialog, so its connections end with it.
class ModeControls : public QObject {
  public:
    explicit ModeControls(CquoringuiT9L53Dlg& dialog)
        : QObject(&dialog), dialog_(dialog), camera_(dialog.TheCamera()), table_(camera_.Table()) {}

    void Attach();

  private:
    void BitBoxClicked(const BitCheckBox& box, bool checked);
    void AeAutomaticClicked(bool checked);
    void AeFixedClicked(bool checked);
    void WbAutoClicked(bool checked);
    void RatioAutoClicked(bool checked);
    void ListActivated(const ListBinding& binding, int index);
    void PushToWhite(const PushWhiteKind& kind);
    void MatrixEditChanged(const MatrixEdit& matrixEdit);
    void WbToggleClicked(bool checked);
    void TableEditChanged();
    void ReloadMatrix();

    // Reads a row's register: the value read is stored; a failed read gives 0xFF, not stored.
    std::uint8_t ReadRow(ParameterId id);
    // The CCR mode register for a sequence that writes a mode derived from it; nothing when the
    // read failed (said through the message seam).
    std::optional<std::uint8_t> ReadCcrModeFor(std::string_view sequence);
    void WriteRowUnguarded(ParameterId id, std::uint8_t value);

    CquoringuiT9L53Dlg& dialog_;
    Camera& camera_;
    CameraParameterTable& table_;
};

void ModeControls::Attach() {
    for (const BitCheckBox& box : kBitCheckBoxes) {
        QObject::connect(dialog_.CheckBox(box.id), &QCheckBox::clicked, this,
                         [this, &box](bool checked) { BitBoxClicked(box, checked); });
    }
    const auto onClick = [this](int id, void (ModeControls::*handler)(bool)) {
        QObject::connect(dialog_.CheckBox(id), &QCheckBox::clicked, this,
                         [this, handler](bool checked) { (this->*handler)(checked); });
    };
    onClick(kAeAutomaticBox, &ModeControls::AeAutomaticClicked);
    onClick(kAeFixedBox, &ModeControls::AeFixedClicked);
    onClick(kWbAutoBox, &ModeControls::WbAutoClicked);
    onClick(kRatioAutoBox, &ModeControls::RatioAutoClicked);
    onClick(kWbToggleBox, &ModeControls::WbToggleClicked);

    // `activated` comes from the user's choice only, never from the refresh's selection.
    for (const ListBinding& binding : kListBindings) {
        QObject::connect(dialog_.List(binding.id), &QComboBox::activated, this,
                         [this, &binding](int index) { ListActivated(binding, index); });
    }
    QObject::connect(dialog_.Button(kPushWhiteAutoButton), &QPushButton::clicked, this,
                     [this] { PushToWhite(kPushWhiteAuto); });
    QObject::connect(dialog_.Button(kPushWhiteManualButton), &QPushButton::clicked, this,
                     [this] { PushToWhite(kPushWhiteManual); });
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        QObject::connect(dialog_.Edit(matrixEdit.id), &QLineEdit::textChanged, this,
                         [this, &matrixEdit] { MatrixEditChanged(matrixEdit); });
    }
    QObject::connect(dialog_.Edit(kMatrixTableEdit), &QLineEdit::textChanged, this,
                     [this] { TableEditChanged(); });
}

std::uint8_t ModeControls::ReadRow(ParameterId id) {
    return ReadParameterRow(camera_, id).value;
}

std::optional<std::uint8_t> ModeControls::ReadCcrModeFor(std::string_view sequence) {
    const ParameterId rows[] = {CcrMode};
    const SequenceReads read = ReadRowsForSequence(camera_, rows, sequence);
    if (!read.Succeeded()) {
        ShowMessage(dialog_.Owner(), read.statusText, "message");
        return std::nullopt;
    }
    return read.values[0];
}

void ModeControls::WriteRowUnguarded(ParameterId id, std::uint8_t value) {
    WriteParameterRow(camera_, id, value);  // sequences ignore a failed write
}

void ModeControls::BitBoxClicked(const BitCheckBox& box, bool checked) {
    const std::uint8_t value = WithBit(table_.Value(box.row), box.bit, checked != box.inverted);
    dialog_.ApplyParameter(box.row, value);
    // The display shows what was meant even when the guard declines to write it.
    dialog_.SetDisplay(box.displayId, value);
}

void ModeControls::AeAutomaticClicked(bool checked) {
    // Bit 0 set means manual exposure.
    const std::uint8_t value = WithBit(table_.Value(AeMode), 0, !checked);
    dialog_.ApplyExposureEnabling();
    dialog_.List(kAntiFlickerList)->setEnabled(checked);
    dialog_.ApplyParameter(AeMode, value);
    dialog_.SetDisplay(DisplayOf(AeMode), value);
}

void ModeControls::AeFixedClicked(bool checked) {
    const std::uint8_t value = WithBit(table_.Value(AeMode), 1, checked);
    dialog_.EnableSlider(kExposureSlider, !checked);
    dialog_.List(kShutterList)->setEnabled(checked);
    dialog_.ApplyParameter(AeMode, value);
    dialog_.SetDisplay(DisplayOf(AeMode), value);
}

void ModeControls::WbAutoClicked(bool checked) {
    // The whole register is replaced: this also ends a Push to White mode (0x10, 0x11, 0x90).
    const std::uint8_t value = checked ? 0x00 : 0x01;
    dialog_.ApplyWhiteBalanceEnabling();
    dialog_.ApplyParameter(WbMode, value);
    dialog_.SetDisplay(DisplayOf(WbMode), value);
}

void ModeControls::RatioAutoClicked(bool checked) {
    const std::uint8_t value = WithBit(table_.Value(RatioMode), 0, !checked);
    const bool manualRatios = (value & 1U) != 0;
    for (const int slider : kRatioSliders) {
        dialog_.EnableSlider(slider, manualRatios);
    }
    dialog_.ApplyParameter(RatioMode, value);
    dialog_.SetDisplay(DisplayOf(RatioMode), value);
}

void ModeControls::ListActivated(const ListBinding& binding, int index) {
    const std::uint8_t value = index < 0 ? kNoSelectionValue : static_cast<std::uint8_t>(index);
    dialog_.ApplyParameter(binding.row, value);
    dialog_.SetDisplay(binding.displayId, value);
}

void ModeControls::PushToWhite(const PushWhiteKind& kind) {
    const BusySequence busy;
    WriteRowUnguarded(WbMode, kind.startMode);
    if (kind.settleMs > 0) {
        SleepMs(kind.settleMs);
    }
    dialog_.SetCheckedQuietly(kWbAutoBox, false);
    dialog_.SetDisplay(DisplayOf(WbMode), kind.startMode);
    dialog_.ShowRegisterValue(table_.Register(WbMode), kind.startMode);
    for (const int slider : kWhiteBalanceGainSliders) {
        dialog_.EnableSlider(slider, false);
    }

    std::uint8_t finalMode = kind.startMode;
    if (kind.pollForDone) {
        // The camera reports 0x11 when it has measured; after about 10 s we go on regardless.
        for (int poll = 0; poll < kPushWhiteAutoPolls; ++poll) {
            finalMode = ReadRow(WbMode);
            SleepMs(kPushWhitePollMs);
            if (finalMode == kPushWhiteDone) {
                break;
            }
        }
    }

    for (const PushWhiteGain& gain : kPushWhiteGains) {
        for (const ParameterId row : {gain.low, gain.high}) {
            WriteRowUnguarded(row, 0x00);
            SleepMs(kPushWhiteClearMs);
        }
    }
    std::array<ParameterId, 2 * kPushWhiteGains.size()> resultRows{};
    for (std::size_t colour = 0; colour < kPushWhiteGains.size(); ++colour) {
        resultRows[2 * colour] = kPushWhiteGains[colour].low;
        resultRows[2 * colour + 1] = kPushWhiteGains[colour].high;
    }
    // A gain the camera did not give would be written as 0x1FF: no gain is written then.
    const SequenceReads results = ReadRowsForSequence(camera_, resultRows, "Push to White");
    if (!results.Succeeded()) {
        for (const int slider : kWhiteBalanceGainSliders) {
            dialog_.EnableSlider(slider, true);
        }
        ShowMessage(dialog_.Owner(), results.statusText, "message");
        return;
    }
    std::array<unsigned, kPushWhiteGains.size()> measured{};
    for (std::size_t colour = 0; colour < kPushWhiteGains.size(); ++colour) {
        const unsigned low = results.values[2 * colour];
        const unsigned high = results.values[2 * colour + 1];
        measured[colour] = ((high * 256U) | low) & kNineBitMask;
    }
    // The gain sliders' own draw handler writes the new positions to the gain registers.
    for (std::size_t colour = 0; colour < kPushWhiteGains.size(); ++colour) {
        const int sliderId = kPushWhiteGains[colour].sliderId;
        dialog_.SetSliderPosition(sliderId, static_cast<int>(measured[colour]));
        dialog_.Edit(FindSliderBinding(sliderId)->editId)
            ->setText(QString::fromStdString(FormatHex(measured[colour], 3)));
    }
    for (const int slider : kWhiteBalanceGainSliders) {
        dialog_.EnableSlider(slider, true);
    }
    dialog_.SetDisplay(DisplayOf(WbMode), finalMode);
    dialog_.ShowRegisterValue(table_.Register(WbMode), finalMode);
}

void ModeControls::MatrixEditChanged(const MatrixEdit& matrixEdit) {
    if (!dialog_.MatrixEditsArmed()) {
        return;
    }
    QLineEdit* edit = dialog_.Edit(matrixEdit.id);
    edit->setMaxLength(4);
    const QString text = edit->text();
    if (text.size() != 4) {
        return;
    }
    // What the user typed stays as typed; only a well-formed number is written.
    if (const std::optional<unsigned> number = ParseHex(text.toStdString())) {
        dialog_.ApplyParameter(matrixEdit.row, *number);
    }
}

void ModeControls::ReloadMatrix() {
    for (const MatrixEdit& matrixEdit : kMatrixEdits) {
        const std::uint8_t value = ReadRow(matrixEdit.row);
        dialog_.Edit(matrixEdit.id)->setText(QString::fromStdString(FormatHex(value, 2)));
    }
}

void ModeControls::WbToggleClicked(bool checked) {
    const BusySequence busy;
    const CquoringuiT9L53Dlg::MatrixEditsDisarmed reloading(dialog_);
    const std::optional<std::uint8_t> mode = ReadCcrModeFor("Matrix toggle");
    if (!mode) {
        return;
    }
    const std::uint8_t value = WithBit(*mode, 1, checked);
    dialog_.ForceCcrMode(value);
    dialog_.SetDisplay(DisplayOf(CcrMode), value);
    SleepMs(kMatrixSettleMs);
    ReloadMatrix();
}

void ModeControls::TableEditChanged() {
    QLineEdit* edit = dialog_.Edit(kMatrixTableEdit);
    edit->setMaxLength(1);
    const QString text = edit->text();
    if (text.size() != 1 || text[0] < QChar(u'0') || text[0] > QChar(u'9')) {
        return;  // only a decimal digit selects a table
    }
    const BusySequence busy;
    const unsigned table = static_cast<unsigned>(text[0].unicode() - u'0');
    const std::optional<std::uint8_t> mode = ReadCcrModeFor("Table");
    if (!mode) {
        return;
    }
    const unsigned lowBits = *mode & 0x0FU;
    const auto value = static_cast<std::uint8_t>(((table * 16U) % 256U) | lowBits);
    dialog_.ForceCcrMode(value);
    dialog_.SetDisplay(DisplayOf(CcrMode), value);
    const CquoringuiT9L53Dlg::MatrixEditsDisarmed reloading(dialog_);
    SleepMs(kMatrixSettleMs);
    ReloadMatrix();
}

}  // namespace

void AttachModeControls(CquoringuiT9L53Dlg& dialog) {
    (new ModeControls(dialog))->Attach();
}

}  // namespace t9l53
