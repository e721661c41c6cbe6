#include "maintenance_sequence.h"

#include "seams.h"

namespace t9l53 {

bool RunMaintenanceAction(Camera& camera, const MaintenanceAction& action,
                          MaintenanceObserver& observer) {
    // The command, its pause and its re-read are one sequence: no other program between them.
    const AdapterHold hold(camera.Link());
    if (!hold.Held()) {
        observer.GoOnAfterFailedWrite(action, kAccessFailed);
        return false;
    }
    // The camera's answer to the command itself is not awaited.
    const AccessStatus status = WriteParameterRow(camera, MaintenanceCommand, action.code);
    if (status != kAccessOk && !observer.GoOnAfterFailedWrite(action, status)) {
        return false;
    }
    if (action.waitAfterWriteMs > 0) {
        SleepMs(action.waitAfterWriteMs);
    }
    if (action.rereadParameters) {
        const TableRead read = ReadAllParameters(camera);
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
