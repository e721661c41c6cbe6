// The check boxes, lists, push buttons and edits that change modes and single bits, Push to
// White, and the colour-correction matrix with its "WB Toggle" and "Table".
#pragma once

namespace t9l53 {

class CquoringuiT9L53Dlg;

void AttachModeControls(CquoringuiT9L53Dlg& dialog);

}  // namespace t9l53
