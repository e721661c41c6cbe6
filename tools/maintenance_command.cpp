#include <memory>
#include <string>

#include "camera_link.h"
#include "camera_reads.h"
#include "maintenance_names.h"
#include "number_arguments.h"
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

}  // namespace

Subcommand AddMaintenanceCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "command",
        "Give one maintenance command through the command register 0xF0, with the window's waits");
    auto name = std::make_shared<std::string>();
    command
        ->add_option(
            "name", *name,
            "store, recover-factory, recover-calibration, recover-all, restart-current, "
            "restart-stored, restart-factory, restart-defaults, reboot, bootloader or reset")
        ->required()
        ->check(CLI::IsMember(MaintenanceCommandNames()));
    return {command, [name] { return GiveCommand(*FindMaintenanceCommand(*name)); }};
}

}  // namespace t9l53
