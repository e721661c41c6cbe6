#include "maintenance_sequence.h"

#include "seams.h"

namespace t9l53 {

bool RunMaintenanceAction(CameraParameterTable& table, const MaintenanceAction& action,
                          MaintenanceObserver& observer) {
    // The command, its pause and its re-read are one sequence: no other program between them.
    const AdapterHold hold;
    if (!hold.Held()) {
        observer.GoOnAfterFailedWrite(action, kAccessFailed);
        return false;
    }
    table.Store(MaintenanceCommand, action.code);
    // The camera's answer to the command itself is not awaited.
    const AccessStatus status = WriteCameraRegister(kCommandRegister, action.code);
    if (status != kAccessOk && !observer.GoOnAfterFailedWrite(action, status)) {
        return false;
    }
    if (action.waitAfterWriteMs > 0) {
        SleepMs(action.waitAfterWriteMs);
    }
    if (action.rereadParameters) {
        const TableRead read = ReadAllParameters(table);
        if (!read.Succeeded() && !observer.GoOnAfterFailedReread(read)) {
            return false;
        }
        observer.ParametersReread();
    }
    if (action.showInRegisterPanel) {
        observer.ShowCommandRegister(kCommandRegister, action.code);
    }
    if (action.finalWaitMs > 0) {
        SleepMs(action.finalWaitMs);
    }
    if (!action.message.empty()) {
        observer.Notice(action.message, action.caption);
    }
    return true;
}

}  // namespace t9l53
