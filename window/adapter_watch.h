// The window after its adapter went away (a cable pull) or when it was not there at start-up:
// the status line says so once, and the panel looks for the adapter at most once a second
// through the view's repeating task. Once the adapter is back it probes the camera and re-reads
// every row, as "Read Registers" does, so that every control shows what the camera has (a camera
// that restarted meanwhile included). What the user did while the adapter was away is not done
// again: those writes failed, and the line said so.
#pragma once

#include <memory>
#include <string>

#include "access_cause.h"
#include "camera_link.h"

namespace t9l53 {

class ControlPanel;

// The line while an adapter that answered before is away (one not found at start-up keeps its
// cause, whose next step says the window connects by itself).
inline constexpr const char* kAdapterUnpluggedLine =
    "Adapter unplugged: plug it in again; the window reconnects by itself";
// How often the panel looks for an adapter that is away.
inline constexpr unsigned kAdapterLookPeriodMs = 1000;

class AdapterWatch {
  public:
    explicit AdapterWatch(ControlPanel& panel) : panel_(panel) {}

    // Every access as the link ran it (from the access observer: it must not access the camera).
    void AccessDone(AccessStatus status, const AccessCause& cause);
    // The connection step failed with `cause` (the status line says it already).
    void ConnectionFailed(const AccessCause& cause);
    // The view's repeating task: one look for the adapter.
    void Look();
    bool Looking() const { return looking_; }

  private:
    void StartLooking(std::string line);
    void StopLooking();
    // The adapter answered again: the camera's values into every control, and the line says so.
    void Reread();

    ControlPanel& panel_;
    bool looking_ = false;
    bool answered_ = false;  // an access has succeeded: a missing adapter went away
    // The view may outlive the panel (and run the task once more): the task holds this weakly.
    std::shared_ptr<const AdapterWatch*> self_ = std::make_shared<const AdapterWatch*>(this);
};

}  // namespace t9l53
