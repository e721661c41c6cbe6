#include "exit_status.h"

#include "link_state.h"

namespace t9l53 {

int ExitStatusForCause(CauseKind kind) {
    switch (kind) {
        case CauseKind::AdapterMissing:
        case CauseKind::AccessDenied:
        case CauseKind::LibraryMissing:
        case CauseKind::AdapterTimeout:
        case CauseKind::NoTransport:
        case CauseKind::AdapterClosed:
        case CauseKind::AdapterUnplugged:
            return kExitAdapterFailed;
        case CauseKind::AdapterBusy:
            return kExitAdapterBusy;
        case CauseKind::None:
        case CauseKind::CameraNack:
        case CauseKind::BusError:
            break;
    }
    return kExitCameraFailed;
}

int ExitStatusForAccess(AccessStatus status) {
    const LinkState& link = DefaultLinkState();
    if (link.BusyHolder()) {
        return kExitAdapterBusy;
    }
    return ExitStatusForCause(ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind);
}

}  // namespace t9l53
