#include "maintenance_names.h"

#include <algorithm>

namespace t9l53 {

const MaintenanceAction* FindMaintenanceCommand(std::string_view name) {
    const auto found = std::ranges::find_if(
        kNamedMaintenanceActions,
        [name](const MaintenanceAction* action) { return action->name == name; });
    return found == kNamedMaintenanceActions.end() ? nullptr : *found;
}

std::vector<std::string> MaintenanceCommandNames() {
    std::vector<std::string> names;
    for (const MaintenanceAction* action : kNamedMaintenanceActions) {
        names.emplace_back(action->name);
    }
    return names;
}

}  // namespace t9l53
