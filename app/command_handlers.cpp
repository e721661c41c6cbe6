// The handlers of the mode and special controls, the register panel, the maintenance commands
// and the file buttons.
#include "quorin_gui_dlg.h"

namespace t9l53 {

void CquoringuiT9L53Dlg::ConnectCommandHandlers() {}

}  // namespace t9l53
