// The check boxes, lists, push buttons and edits that change modes and single bits, Push to
// White, and the colour-correction matrix with its "WB Toggle" and "Table".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "camera_parameter_table.h"
#include "control_catalogue.h"
#include "parameter_reads.h"
#include "push_to_white.h"

namespace t9l53 {

class ControlPanel;

class ModeControls {
  public:
    explicit ModeControls(ControlPanel& panel) : panel_(panel) {}

    // Each returns false when the control is not one of these.
    bool BoxClicked(int boxId, bool checked);
    bool EntryChosen(int listId, int index);
    bool ButtonClicked(std::string_view name);
    bool EditChanged(int editId, const std::string& text);

  private:
    void BitBoxClicked(const BitCheckBox& box, bool checked);
    void AeAutomaticClicked(bool checked);
    void AeFixedClicked(bool checked);
    void WbAutoClicked(bool checked);
    void RatioAutoClicked(bool checked);
    void WbToggleClicked(bool checked);
    void ListActivated(const ListBinding& binding, int index);
    void PushToWhite(const PushWhiteKind& kind);
    void MatrixEditChanged(const MatrixEdit& matrixEdit, const std::string& text);
    void TableEditChanged(const std::string& text);
    // Reads the nine matrix rows into their edits (0xFF for a failed read); the texts write
    // nothing back.
    struct MatrixReload {
        TableRead first;      // the first failed read
        unsigned failed = 0;  // how many failed
    };
    MatrixReload ReloadMatrix();
    // "WB Toggle" and "Table": writes the matrix mode `value` (the camera held `before`), then
    // reads the matrix again. A step that fails ends it; the status line says what was
    // written and the fields show what the camera holds. False when nothing was written.
    bool ChangeCcrMode(std::string_view sequence, std::uint8_t before, std::uint8_t value);
    // The CCR mode register for a sequence that writes a mode derived from it; nothing when the
    // read failed (said through the message seam).
    std::optional<std::uint8_t> ReadCcrModeFor(std::string_view sequence);

    ControlPanel& panel_;
};

}  // namespace t9l53
