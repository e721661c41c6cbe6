// Runs the command under umockdev's preload, so that its USB calls meet the emulated adapter.
#pragma once

#include <string>
#include <vector>

namespace t9l53::emu {

// Starts `command` (looked up in PATH) with umockdev's preload library in LD_PRELOAD, followed
// by our usleep (preload_yield.cpp), and the sanitizer runtime told not to insist on coming
// first; forwards SIGINT, SIGTERM and SIGHUP to it, and waits. Its exit status, 128 + the
// signal that ended it, or -1 when it could not be started (the reason in `error`).
int RunUnderPreload(const std::vector<std::string>& command, std::string& error);

// Sends `signal` straight to the command RunUnderPreload runs (nothing when none runs): it
// is pending there before this returns, not a hop later through the emulator's handler.
void SignalCommand(int signal);

}  // namespace t9l53::emu
