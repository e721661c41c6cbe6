// "Save Registers to File", "Save EEPROM to File" and "Write File To EEPROM": the file dialog,
// then the command, with the window held busy while the camera works.
#pragma once

namespace t9l53 {

class CquoringuiT9L53Dlg;

void AttachFileCommands(CquoringuiT9L53Dlg& dialog);

}  // namespace t9l53
