// The handlers of the mode and special controls, the register panel, the maintenance commands
// and the file buttons.
#include "file_command_buttons.h"
#include "maintenance_panel.h"
#include "mode_controls.h"
#include "quorin_gui_dlg.h"
#include "register_panel.h"

namespace t9l53 {

void CquoringuiT9L53Dlg::ConnectCommandHandlers() {
    AttachModeControls(*this);
    AttachRegisterPanel(*this);
    AttachMaintenanceCommands(*this);
    AttachFileCommands(*this);
}

}  // namespace t9l53
