// A long camera sequence (Push to White, the maintenance pauses, the EEPROM write) holds the
// window: busy cursor, no input, no other handler, but the window keeps painting while the
// sequence sleeps.
#pragma once

namespace t9l53 {

class BusySequence {
  public:
    BusySequence();
    ~BusySequence();
    BusySequence(const BusySequence&) = delete;
    BusySequence& operator=(const BusySequence&) = delete;

    static bool Active();
};

// Makes SleepMs process paint events (and drop input) while a BusySequence is active; outside
// a sequence it sleeps the thread as before. Installed once at program start.
void InstallResponsiveSleep();

}  // namespace t9l53
