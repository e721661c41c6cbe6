// The register panel: read and write any register that has a row, by number, and edit its
// value bit by bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "camera_parameter_table.h"

namespace t9l53 {

class ControlPanel;

class RegisterPanel {
  public:
    explicit RegisterPanel(ControlPanel& panel) : panel_(panel) {}

    // Each returns false when the control is not one of the panel's.
    bool EditChanged(int editId, const std::string& text);
    bool BoxClicked(int boxId, bool checked);
    bool ButtonClicked(std::string_view name);

    enum class Step { Up, Down };

  private:
    void DataFieldChanged(const std::string& text);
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
    const ParameterEntry* RowOf(unsigned registerNumber) const;

    ControlPanel& panel_;
};

}  // namespace t9l53
