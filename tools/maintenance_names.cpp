#include "maintenance_names.h"

#include <algorithm>
#include <array>

namespace t9l53 {
namespace {

struct NamedCommand {
    std::string_view name;
    const MaintenanceAction* action;
};

// The list items 1 to 10 of the window, and its "Reset Registers" button.
constexpr std::array<NamedCommand, 11> kNamedCommands = {{
    {"store", &kMaintenanceActions[1]},
    {"recover-factory", &kMaintenanceActions[2]},
    {"recover-calibration", &kMaintenanceActions[3]},
    {"recover-all", &kMaintenanceActions[4]},
    {"restart-current", &kMaintenanceActions[5]},
    {"restart-stored", &kMaintenanceActions[6]},
    {"restart-factory", &kMaintenanceActions[7]},
    {"restart-defaults", &kMaintenanceActions[8]},
    {"reboot", &kMaintenanceActions[9]},
    {"bootloader", &kMaintenanceActions[10]},
    {"reset", &kResetRegistersCommand},
}};

}  // namespace

const MaintenanceAction* FindMaintenanceCommand(std::string_view name) {
    const auto found = std::ranges::find(kNamedCommands, name, &NamedCommand::name);
    return found == kNamedCommands.end() ? nullptr : found->action;
}

std::vector<std::string> MaintenanceCommandNames() {
    std::vector<std::string> names;
    for (const NamedCommand& command : kNamedCommands) {
        names.emplace_back(command.name);
    }
    return names;
}

}  // namespace t9l53
