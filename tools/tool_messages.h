// Everything the tool says goes to standard error, prefixed with its name; standard output
// carries only results.
#pragma once

#include <string>
#include <string_view>

#include "camera_link.h"

namespace t9l53 {

// Exit statuses of t9l53ctl.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitCameraFailed = 1,  // the camera or the adapter failed
    kExitBadInput = 2,      // bad usage, bad arguments or a bad input file
};

// "t9l53ctl: text" on standard error; trailing line feeds of `text` are dropped.
void Report(std::string_view text);

// "t9l53ctl: cause" (a failure's cause in words), unless the same cause was said last.
void ReportCause(const std::string& cause);
// The cause was said by another message (the connection's): ReportCause skips it.
void NoteCauseSaid(const std::string& cause);

// Reports "`what` failed 0x%X" with the status (and ": `detail`" when given), then the newest
// access failure's cause once, and returns kExitCameraFailed.
int ReportCameraFailure(std::string_view what, AccessStatus status, std::string_view detail = {});

// Reports `text` and returns kExitBadInput.
int ReportBadInput(std::string_view text);

// Makes the link's message boxes lines on standard error.
void InstallMessagePrinter();

}  // namespace t9l53
