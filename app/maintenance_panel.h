// "Read Registers", "Save Registers", "Reset Registers" and the maintenance list.
#pragma once

namespace t9l53 {

class CquoringuiT9L53Dlg;

void AttachMaintenanceCommands(CquoringuiT9L53Dlg& dialog);

}  // namespace t9l53
