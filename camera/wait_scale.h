// The pauses of the tool and the module (after maintenance commands, between EEPROM writes) go
// through the sleep seam. A wait scale multiplies them (t9l53ctl's T9L53CTL_WAIT_SCALE, the
// module's set_wait_scale): 0 skips them, which the tests do against the emulated camera, whose
// restarts take effect at once. Unset means the real waits.
#pragma once

#include <optional>

namespace t9l53 {

inline constexpr double kLargestWaitScale = 100.0;

// The factor from the variable's text: unset gives 1; a decimal number from 0 to 100 gives
// itself; anything else gives nothing.
std::optional<double> ParseWaitScale(const char* text);

unsigned ScaleWait(unsigned milliseconds, double scale);

// Installs a sleep that waits `scale` times as long as asked (and not at all for 0).
void InstallScaledSleep(double scale);

}  // namespace t9l53
