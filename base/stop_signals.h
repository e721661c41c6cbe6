// Ctrl-C (SIGINT) and SIGTERM while a camera sequence runs: noted instead of ending the program,
// so that the sequence finishes the step in flight, stops at its next safe point and says how
// far it got. The command-line tool and the Python module share the one flag.
#pragma once

namespace t9l53 {

// Catches the two signals while any instance lives; the last one to go puts back what was there
// before. Instances in several threads share the flag: a signal stops every sequence under way.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal caught since the first living instance was made; 0 for none.
    static int Caught();
    // The exit status a shell gives a program the signal ended: 128 + its number.
    static int ExitStatusFor(int signal);
};

}  // namespace t9l53
