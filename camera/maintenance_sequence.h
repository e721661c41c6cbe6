// One maintenance command as both front ends give it: the code into the table and the command
// register, the pause the camera needs, the full re-read, the final pause and the notice. What
// a front end shows along the way, and whether it goes on after a failure, is its observer's.
#pragma once

#include <cstdint>
#include <string_view>

#include "camera.h"
#include "camera_link.h"
#include "camera_parameter_table.h"
#include "maintenance_commands.h"
#include "parameter_reads.h"

namespace t9l53 {

class MaintenanceObserver {
  public:
    virtual ~MaintenanceObserver() = default;

    // The write of the command failed. True goes on with the sequence as if it had been taken.
    virtual bool GoOnAfterFailedWrite(const MaintenanceAction& action, AccessStatus status) = 0;
    // The re-read stopped at `read.failedRow`. True goes on (with the rows read so far).
    virtual bool GoOnAfterFailedReread(const TableRead& read) = 0;
    // The re-read is over and the sequence goes on: the table holds what the camera gave.
    virtual void ParametersReread() {}
    // For actions that show it: the command register and the code written to it.
    virtual void ShowCommandRegister(std::uint8_t /*registerNumber*/, std::uint8_t /*code*/) {}
    // The action's notice, at the very end.
    virtual void Notice(std::string_view message, std::string_view caption) = 0;
};

// Runs `action` on the camera, sleeping through the sleep seam. Returns false when the
// observer chose to stop after a failure, true when the sequence ran to its end.
bool RunMaintenanceAction(Camera& camera, const MaintenanceAction& action,
                          MaintenanceObserver& observer);

}  // namespace t9l53
