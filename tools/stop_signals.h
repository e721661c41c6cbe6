// Ctrl-C (SIGINT) and SIGTERM while the EEPROM is written: noted instead of ending the program,
// so that the write finishes the chunk in flight, stops and says how far it got.
#pragma once

namespace t9l53 {

// Catches the two signals while it lives; puts back what was there before.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught since construction; 0 for none.
    static int Caught();
    // The exit status a shell gives a program the signal ended: 128 + its number.
    static int ExitStatusFor(int signal);
};

}  // namespace t9l53
