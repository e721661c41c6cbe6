// The check boxes, lists, push buttons and edits that change modes and single bits, Push to
// White, and the colour-correction matrix with its "WB Toggle" and "Table".
#pragma once

namespace t9l53 {

class CquoringuiT9L53Dlg;

// While false the nine matrix edits ignore changes of their text: the matrix reload of
// "WB Toggle" and "Table" fills them without writing anything back.
extern bool MatrixEditsArmed;

void AttachModeControls(CquoringuiT9L53Dlg& dialog);

}  // namespace t9l53
