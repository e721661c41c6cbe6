// The register panel: read and write any register that has a row, by number, and edit its
// value bit by bit.
#include "register_panel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <optional>
#include <string>

#include "control_catalogue.h"
#include "hex_text.h"
#include "link_state.h"
#include "parameter_reads.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {
namespace {

// Only the first four characters of a field count ("0x" and two digits).
constexpr int kFieldLength = 4;
constexpr unsigned kLargestByte = 0xFF;
// These two statuses fill the error message when a register number has no row and no access is
// tried. WriteRegister reports only a status other than kAccessOk, so the write one has to differ
// from it.
constexpr AccessStatus kNoRowReadStatus = -1;
constexpr AccessStatus kNoRowWriteStatus = 1;

// `format` must hold exactly one conversion, for an unsigned value. Text beyond 63 characters is
// cut off.
std::string StatusMessage(const char* format, AccessStatus status) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(status));
    return text;
}

enum class Step { Up, Down };

// One byte stepped by a "+" or "-" button; nothing at the end of the range.
std::optional<unsigned> Stepped(unsigned value, Step step) {
    if (step == Step::Up) {
        return value >= kLargestByte ? std::nullopt : std::optional<unsigned>(value + 1);
    }
    // Without the zero test the unsigned subtraction would wrap round to a huge number. So 0x01
    // steps down to 0x00, and a further step gives nothing.
    return value == 0 ? std::nullopt : std::optional<unsigned>(value - 1);
}

// Holds no copy of the values: the two text fields are its state, parsed again on each click. The
// dialog is its QObject parent and deletes it.
class RegisterPanel : public QObject {
  public:
    explicit RegisterPanel(CquoringuiT9L53Dlg& dialog)
        : QObject(&dialog), dialog_(dialog), camera_(dialog.TheCamera()), table_(camera_.Table()) {}

    void Attach();

  private:
    void DataFieldChanged();
    void BitBoxClicked(unsigned bit, bool checked);
    void ReadClicked();
    void WriteClicked();
    void RegisterStepped(Step step);
    void DataStepped(Step step);

    void ReadRegister(unsigned registerNumber);
    void WriteRegister(unsigned registerNumber, unsigned value);

    // A field's value: its first four characters as "0x" and hexadecimal digits. Anything else
    // is reported and gives nothing, so that no access is made on a number nobody typed.
    std::optional<unsigned> FieldValue(int fieldId);
    void SetField(int fieldId, unsigned value);
    const ParameterEntry* RowOf(unsigned registerNumber) const;

    CquoringuiT9L53Dlg& dialog_;
    Camera& camera_;
    // Has to stay declared after camera_, from which the constructor initialises it.
    CameraParameterTable& table_;
};

// Call once per panel: a second call would connect the handlers again, and one click on "+" would
// then step twice.
void RegisterPanel::Attach() {
    // textChanged also fires when the program sets the text, which is how SetField brings the bit
    // boxes up to date.
    QObject::connect(dialog_.Edit(kDataField), &QLineEdit::textChanged, this,
                     [this] { DataFieldChanged(); });
    for (unsigned bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        // clicked, unlike toggled, is not emitted by setChecked, so redrawing the boxes from a
        // value does not come back as a click. The box's index in the list is its bit number.
        QObject::connect(dialog_.CheckBox(kValueBitBoxes[bit]), &QCheckBox::clicked, this,
                         [this, bit](bool checked) { BitBoxClicked(bit, checked); });
    }
    const auto onClick = [this](int id, auto handler) {
        QObject::connect(dialog_.Button(id), &QPushButton::clicked, this, handler);
    };
    onClick(kRegisterReadButton, [this] { ReadClicked(); });
    onClick(kRegisterWriteButton, [this] { WriteClicked(); });
    onClick(kRegisterPlusButton, [this] { RegisterStepped(Step::Up); });
    onClick(kRegisterMinusButton, [this] { RegisterStepped(Step::Down); });
    onClick(kDataPlusButton, [this] { DataStepped(Step::Up); });
    onClick(kDataMinusButton, [this] { DataStepped(Step::Down); });
}

std::optional<unsigned> RegisterPanel::FieldValue(int fieldId) {
    // Text after the fourth character is ignored: "0x1F2" is read as 0x1F.
    const QString text = dialog_.Edit(fieldId)->text().left(kFieldLength);
    std::optional<unsigned> value = ParseHex(text.toStdString());
    if (!value) {
        ShowMessage(dialog_.Owner(), "Invalid register or data field", "Error");
    }
    return value;
}

// When the text is already the same, Qt emits no textChanged and the bit boxes are not redrawn.
void RegisterPanel::SetField(int fieldId, unsigned value) {
    dialog_.Edit(fieldId)->setText(QString::fromStdString(FormatHex(value, 2)));
}

// Goes from register number to row id to row; callers must handle null. The cast keeps only the
// low eight bits.
const ParameterEntry* RegisterPanel::RowOf(unsigned registerNumber) const {
    return table_.FindById(table_.FindByRegister(static_cast<std::uint8_t>(registerNumber)));
}

void RegisterPanel::DataFieldChanged() {
    QLineEdit* field = dialog_.Edit(kDataField);
    // Comes before the text is read because it also cuts an entry that is already too long, such
    // as a pasted one.
    field->setMaxLength(kFieldLength);
    const QString text = field->text();
    // A shorter text is an entry in progress: the boxes keep showing the last complete value.
    if (text.size() != kFieldLength) {
        return;
    }
    // A malformed number is passed over without a message here, since this runs on every edit of
    // the text.
    if (const std::optional<unsigned> value = ParseHex(text.toStdString())) {
        dialog_.ShowValueBits(static_cast<std::uint8_t>(*value));
    }
}

void RegisterPanel::BitBoxClicked(unsigned bit, bool checked) {
    const std::optional<unsigned> value = FieldValue(kDataField);
    if (!value) {
        // Qt has already flipped the box when clicked arrives, so it is flipped back to match the
        // unchanged field.
        dialog_.CheckBox(kValueBitBoxes[bit])->setChecked(!checked);
        return;
    }
    // For bit 4 the mask is 0x10: checking the box turns 0x0F into 0x1F, and clearing it turns
    // 0x1F back into 0x0F.
    const unsigned mask = 1U << bit;
    // Setting the field sets all eight boxes from it; the camera is not touched.
    SetField(kDataField, checked ? (*value | mask) : (*value & ~mask));
}

void RegisterPanel::ReadClicked() {
    if (const std::optional<unsigned> registerNumber = FieldValue(kRegisterField)) {
        ReadRegister(*registerNumber);
    }
}

// On failure the Data field keeps its earlier value, which may belong to another register.
void RegisterPanel::ReadRegister(unsigned registerNumber) {
    const ParameterEntry* row = RowOf(registerNumber);
    AccessStatus status = kNoRowReadStatus;
    if (row != nullptr) {
        const RowRead read = ReadParameterRow(camera_, *row);
        if (read.Succeeded()) {
            SetField(kDataField, read.value);
            return;
        }
        status = read.status;
    }
    const std::string text = StatusMessage("[ERROR] ReadReg 0x%X", status);
    // Without a row no read was tried, so there is no cause of its own to add.
    ShowMessage(dialog_.Owner(), row != nullptr ? WithLastCause(text) : text, "Error");
}

void RegisterPanel::WriteClicked() {
    const std::optional<unsigned> registerNumber = FieldValue(kRegisterField);
    // Stopping here keeps two bad fields from raising two messages.
    if (!registerNumber) {
        return;
    }
    if (const std::optional<unsigned> value = FieldValue(kDataField)) {
        WriteRegister(*registerNumber, *value);
    }
}

void RegisterPanel::WriteRegister(unsigned registerNumber, unsigned value) {
    const ParameterEntry* row = RowOf(registerNumber);
    AccessStatus status = kNoRowWriteStatus;
    if (row != nullptr) {
        // The row keeps the value even when the write fails: the refresh then shows what was
        // meant, as everywhere else in the window.
        status = WriteParameterRow(camera_, *row, static_cast<std::uint8_t>(value & kLargestByte));
    }
    if (status != kAccessOk) {
        const std::string text = StatusMessage("[ERROR] RegWrite 0x%X", status);
        ShowMessage(dialog_.Owner(), row != nullptr ? WithLastCause(text) : text, "Error");
    }
    // Runs after a failure too, once the message has been shown.
    dialog_.RefreshControls(RefreshMode::Quick);
}

// Numbers without a row are not skipped: stepping onto one leaves it in the field and reports the
// failed read. At either end of the range nothing is read.
void RegisterPanel::RegisterStepped(Step step) {
    const std::optional<unsigned> registerNumber = FieldValue(kRegisterField);
    if (!registerNumber) {
        return;
    }
    if (const std::optional<unsigned> next = Stepped(*registerNumber, step)) {
        SetField(kRegisterField, *next);
        ReadRegister(*next);
    }
}

// Unlike a click on a bit box, a step writes to the register at once. Both fields are checked
// first, so the Data field does not move when there is no valid register to write.
void RegisterPanel::DataStepped(Step step) {
    const std::optional<unsigned> registerNumber = FieldValue(kRegisterField);
    if (!registerNumber) {
        return;
    }
    const std::optional<unsigned> value = FieldValue(kDataField);
    if (!value) {
        return;
    }
    if (const std::optional<unsigned> next = Stepped(*value, step)) {
        SetField(kDataField, *next);
        WriteRegister(*registerNumber, *next);
    }
}

}  // namespace

void AttachRegisterPanel(CquoringuiT9L53Dlg& dialog) {
    (new RegisterPanel(dialog))->Attach();
}

}  // namespace t9l53
