// The maintenance commands in the window: the sequence is the camera core's; the window refreshes
// its controls, shows the command register and the notices.
#pragma once

#include <string_view>

#include "maintenance_commands.h"

namespace t9l53 {

class ControlPanel;

class MaintenancePanel {
  public:
    explicit MaintenancePanel(ControlPanel& panel) : panel_(panel) {}

    // Each returns false when the control is not one of the maintenance commands'.
    bool ButtonClicked(std::string_view name);
    bool EntryChosen(int listId, int index);

  private:
    void ReadRegisters();
    void Run(const MaintenanceAction& command);

    ControlPanel& panel_;
};

}  // namespace t9l53
