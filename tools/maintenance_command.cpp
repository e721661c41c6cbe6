#include <memory>
#include <string>
#include <string_view>

#include "camera_reads.h"
#include "command_confirmation.h"
#include "maintenance_command.h"
#include "maintenance_names.h"
#include "maintenance_sequence.h"
#include "number_arguments.h"
#include "output_format.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {

bool ToolMaintenance::GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus status) {
    exitStatus = ReportCameraFailure(
        "Writing command " + HexByte(action.code) + " to register " + HexByte(kCommandRegister),
        status);
    return false;
}

bool ToolMaintenance::GoOnAfterFailedReread(const TableRead& read) {
    exitStatus = ReportReadFailure(*read.failedRow, read.status);
    return false;
}

void ToolMaintenance::Notice(std::string_view message, std::string_view) {
    Report(message);
}

namespace {

// Gives the command as the window's maintenance list does: the code into the command register,
// the pause the camera needs, the full re-read where the window re-reads, the final pause and
// the notice.
int GiveCommand(Camera& camera, const MaintenanceAction& action, bool confirmed) {
    if (ConfirmationFor(action.code) != nullptr && !confirmed) {
        return ReportBadInput("'" + std::string(action.name) +
                              "' cannot be taken back by this program; nothing sent (--yes "
                              "gives it)");
    }
    ToolMaintenance observer;
    return RunMaintenanceAction(camera, action, observer) ? kExitSuccess : observer.exitStatus;
}

// The help's list: each name with its code and the window's text for it.
std::string CommandList() {
    TextTable table = {{"Commands:"}};
    for (const std::string& name : MaintenanceCommandNames()) {
        const MaintenanceAction& action = *FindMaintenanceCommand(name);
        table.push_back({"  " + name, HexByte(action.code), std::string(action.text)});
    }
    return FormatAlignedTable(table);
}

}  // namespace

Subcommand AddMaintenanceCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "command",
        "Give one maintenance command through the command register 0xF0, with the window's waits");
    auto name = std::make_shared<std::string>();
    command->add_option("name", *name, "The command to give")
        ->required()
        ->check(CLI::IsMember(MaintenanceCommandNames()));
    auto yes = std::make_shared<bool>(false);
    command->add_flag("--yes", *yes,
                      "Give recover-all or bootloader, which this program cannot take back (the "
                      "window asks first)");
    command->footer(CommandList());
    return {command, [name, yes](Camera& camera) {
                return GiveCommand(camera, *FindMaintenanceCommand(*name), *yes);
            }};
}

}  // namespace t9l53
