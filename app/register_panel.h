// The register panel's handlers: the Data field, the bit boxes, "Read", "Write" and the four
// "+" and "-" buttons.
#pragma once

namespace t9l53 {

class CquoringuiT9L53Dlg;

void AttachRegisterPanel(CquoringuiT9L53Dlg& dialog);

}  // namespace t9l53
