// How t9l53ctl follows a maintenance command: each failure reported, and the stop there.
#pragma once

#include <string_view>

#include "exit_status.h"
#include "maintenance_sequence.h"

namespace t9l53 {

// Reports each failure and stops there (with the failure's exit status): unlike the window, a
// script must know whether the camera took the command and came back. The notice goes to standard
// error.
class ToolMaintenance : public MaintenanceObserver {
  public:
    bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus status) override;
    bool GoOnAfterFailedReread(const TableRead& read) override;
    void Notice(std::string_view message, std::string_view) override;

    int exitStatus = kExitCameraFailed;  // of the failure that stopped the command
};

}  // namespace t9l53
