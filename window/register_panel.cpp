// The register panel: read and write any register that has a row, by number, and edit its
// value bit by bit.
#include "register_panel.h"

#include <array>
#include <cstdio>

#include "control_panel.h"
#include "hex_text.h"
#include "link_state.h"
#include "parameter_reads.h"

namespace t9l53 {
namespace {

// Only the first four characters of a field count ("0x" and two digits).
constexpr std::size_t kFieldLength = 4;
constexpr unsigned kLargestByte = 0xFF;
constexpr AccessStatus kNoRowReadStatus = -1;
constexpr AccessStatus kNoRowWriteStatus = 1;

std::string StatusMessage(const char* format, AccessStatus status) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(status));
    return text;
}

// One byte stepped by a "+" or "-" button; nothing at the end of the range.
std::optional<unsigned> Stepped(unsigned value, RegisterPanel::Step step) {
    if (step == RegisterPanel::Step::Up) {
        return value >= kLargestByte ? std::nullopt : std::optional<unsigned>(value + 1);
    }
    return value == 0 ? std::nullopt : std::optional<unsigned>(value - 1);
}

}  // namespace

bool RegisterPanel::EditChanged(int editId, const std::string& text) {
    if (editId != kDataField) {
        return false;
    }
    DataFieldChanged(text);
    return true;
}

bool RegisterPanel::BoxClicked(int boxId, bool checked) {
    for (unsigned bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        if (kValueBitBoxes[bit] == boxId) {
            BitBoxClicked(bit, checked);
            return true;
        }
    }
    return false;
}

bool RegisterPanel::ButtonClicked(std::string_view name) {
    if (IsButton(name, kRegisterReadButton)) {
        ReadClicked();
    } else if (IsButton(name, kRegisterWriteButton)) {
        WriteClicked();
    } else if (IsButton(name, kRegisterPlusButton)) {
        RegisterStepped(Step::Up);
    } else if (IsButton(name, kRegisterMinusButton)) {
        RegisterStepped(Step::Down);
    } else if (IsButton(name, kDataPlusButton)) {
        DataStepped(Step::Up);
    } else if (IsButton(name, kDataMinusButton)) {
        DataStepped(Step::Down);
    } else {
        return false;
    }
    return true;
}

std::optional<unsigned> RegisterPanel::FieldValue(int fieldId) {
    const std::string text = panel_.View().Text(fieldId).substr(0, kFieldLength);
    std::optional<unsigned> value = ParseHex(text);
    if (!value) {
        ShowMessage(panel_.View().Owner(), "Invalid register or data field", "Error");
    }
    return value;
}

const ParameterEntry* RegisterPanel::RowOf(unsigned registerNumber) const {
    const CameraParameterTable& table = panel_.Table();
    return table.FindById(table.FindByRegister(static_cast<std::uint8_t>(registerNumber)));
}

void RegisterPanel::DataFieldChanged(const std::string& text) {
    if (text.size() != kFieldLength) {
        return;
    }
    if (const std::optional<unsigned> value = ParseHex(text)) {
        panel_.ShowValueBits(static_cast<std::uint8_t>(*value));
    }
}

void RegisterPanel::BitBoxClicked(unsigned bit, bool checked) {
    const std::optional<unsigned> value = FieldValue(kDataField);
    if (!value) {
        panel_.View().SetChecked(kValueBitBoxes[bit], !checked);
        return;
    }
    const unsigned mask = 1U << bit;
    // The field sets all eight boxes from it; the camera is not touched.
    panel_.ShowDataField(checked ? (*value | mask) : (*value & ~mask));
}

void RegisterPanel::ReadClicked() {
    if (const std::optional<unsigned> registerNumber = FieldValue(kRegisterField)) {
        ReadRegister(*registerNumber);
    }
}

void RegisterPanel::ReadRegister(unsigned registerNumber) {
    const ParameterEntry* row = RowOf(registerNumber);
    AccessStatus status = kNoRowReadStatus;
    if (row != nullptr) {
        const RowRead read = ReadParameterRow(panel_.TheCamera(), *row);
        if (read.Succeeded()) {
            panel_.ShowDataField(read.value);
            return;
        }
        status = read.status;
    }
    const std::string text = StatusMessage("[ERROR] ReadReg 0x%X", status);
    ShowMessage(panel_.View().Owner(), row != nullptr ? WithLastCause(text) : text, "Error");
}

void RegisterPanel::WriteClicked() {
    const std::optional<unsigned> registerNumber = FieldValue(kRegisterField);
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
        status = WriteParameterRow(panel_.TheCamera(), *row,
                                   static_cast<std::uint8_t>(value & kLargestByte));
    }
    if (status != kAccessOk) {
        const std::string text = StatusMessage("[ERROR] RegWrite 0x%X", status);
        ShowMessage(panel_.View().Owner(), row != nullptr ? WithLastCause(text) : text, "Error");
    }
    panel_.RefreshControls(RefreshMode::Quick);
}

void RegisterPanel::RegisterStepped(Step step) {
    const std::optional<unsigned> registerNumber = FieldValue(kRegisterField);
    if (!registerNumber) {
        return;
    }
    if (const std::optional<unsigned> next = Stepped(*registerNumber, step)) {
        panel_.View().SetText(kRegisterField, FormatHex(*next, 2));
        ReadRegister(*next);
    }
}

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
        panel_.ShowDataField(*next);
        WriteRegister(*registerNumber, *next);
    }
}

}  // namespace t9l53
