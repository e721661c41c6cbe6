// Everything the tool says goes to standard error, prefixed with its name; standard output
// carries only results.
#pragma once

#include <string>
#include <string_view>

#include "camera_link.h"
#include "exit_status.h"

namespace t9l53 {

// "t9l53ctl: text" on standard error; trailing line feeds of `text` are dropped.
void Report(std::string_view text);

// "t9l53ctl: cause" (a failure's cause in words), unless the same cause was said last.
void ReportCause(const std::string& cause);
// The cause was said by another message (the connection's): ReportCause skips it.
void NoteCauseSaid(const std::string& cause);

// Reports "`what` failed 0x%X" with the status (and ": `detail`" when given), then the newest
// access failure's cause once, and returns the exit status of that cause (ExitStatusForAccess).
int ReportCameraFailure(std::string_view what, AccessStatus status, std::string_view detail = {});

// Reports "the adapter is in use by another program (PID N)" and returns kExitAdapterBusy.
int ReportAdapterBusy(long holder);

// Reports `text` and returns kExitBadInput.
int ReportBadInput(std::string_view text);

// Makes the link's message boxes lines on standard error.
void InstallMessagePrinter();

}  // namespace t9l53
