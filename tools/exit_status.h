// The exit statuses of t9l53ctl, the same in every subcommand, so that a station script can
// tell a cable from a camera from a busy adapter without reading standard error.
#pragma once

#include "access_cause.h"
#include "camera_link.h"

namespace t9l53 {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitCameraFailed = 1,   // the camera did not answer, or the result is wrong (a difference,
                             // a failed verify)
    kExitBadInput = 2,       // bad usage, bad arguments or a bad input file
    kExitAdapterFailed = 3,  // the adapter is missing, may not be opened, or went away
    kExitAdapterBusy = 4,    // another program holds the adapter
    // Interrupted by SIGINT or SIGTERM: 128 + the signal (130, 143), as a shell reports it.
};

// The class of a failure by its cause: the one place the tool decides it.
int ExitStatusForCause(CauseKind kind);

// The class of the default link's newest failed access, `status` being its status.
int ExitStatusForAccess(AccessStatus status);

}  // namespace t9l53
