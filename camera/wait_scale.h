// The tool's pauses (after maintenance commands, between EEPROM writes) go through the sleep
// seam. T9L53CTL_WAIT_SCALE multiplies them: 0 skips them, which the tests do against the
// emulated camera, whose restarts take effect at once. Unset means the real waits.
#pragma once

#include <optional>

namespace t9l53 {

inline constexpr const char* kWaitScaleVariable = "T9L53CTL_WAIT_SCALE";
inline constexpr double kLargestWaitScale = 100.0;

// The factor from the variable's text: unset gives 1; a decimal number from 0 to 100 gives
// itself; anything else gives nothing.
std::optional<double> ParseWaitScale(const char* text);

unsigned ScaleWait(unsigned milliseconds, double scale);

// Installs a sleep that waits `scale` times as long as asked (and not at all for 0).
void InstallScaledSleep(double scale);

}  // namespace t9l53
