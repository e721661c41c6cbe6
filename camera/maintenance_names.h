// The names by which `t9l53ctl command` gives the window's maintenance commands: the name
// column of the maintenance command table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "maintenance_commands.h"

namespace t9l53 {

// The command of `name` ("store", "reboot", ...; exact, lower case), or null.
const MaintenanceAction* FindMaintenanceCommand(std::string_view name);

// Every name, in the order of the window's maintenance list, "reset" last.
std::vector<std::string> MaintenanceCommandNames();

}  // namespace t9l53
