#include <memory>
#include <string>

#include "camera_link.h"
#include "camera_reads.h"
#include "maintenance_names.h"
#include "number_arguments.h"
#include "output_format.h"
#include "seams.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// Gives the command as the window's maintenance list does: the code into the command register,
// the pause the camera needs, the full re-read where the window re-reads, the final pause and
// the notice. Unlike the window, a failed write or re-read is reported (exit status 1): a script
// must know whether the camera took the command and came back.
int GiveCommand(const MaintenanceAction& action) {
    CameraParameterTable& table = TheParameterTable();
    table.Store(MaintenanceCommand, action.code);
    const AccessStatus status = WriteCameraRegister(kCommandRegister, action.code);
    if (status != kAccessOk) {
        return ReportCameraFailure(
            "Writing command " + HexByte(action.code) + " to register " + HexByte(kCommandRegister),
            status);
    }
    if (action.waitAfterWriteMs > 0) {
        SleepMs(action.waitAfterWriteMs);
    }
    if (action.rereadParameters) {
        if (const int reread = ReadAllRows(table); reread != kExitSuccess) {
            return reread;
        }
    }
    if (action.finalWaitMs > 0) {
        SleepMs(action.finalWaitMs);
    }
    if (!action.message.empty()) {
        Report(action.message);
    }
    return kExitSuccess;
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
    command->footer(CommandList());
    return {command, [name] { return GiveCommand(*FindMaintenanceCommand(*name)); }};
}

}  // namespace t9l53
