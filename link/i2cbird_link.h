// The i2capi32 adapter kind: the library is loaded and its "I2cBird" interface opened once by
// the connection step; every access is one call on the kept handle.
#pragma once

#include <cstdint>

#include "camera_transfer.h"
#include "i2capi_functions.h"

namespace t9l53 {

// Loads i2capi32, opens and configures its "I2cBird" interface. Returns the handle, 0 for
// failure.
I2cApiHandle OpenI2cBird(std::uint8_t device, std::int32_t speed);
AccessStatus I2cBirdAccess(const CameraTransfer& transfer);
// Closes the handle left open by OpenI2cBird, if any.
void CloseI2cBird();
// Forgets the handle and entry points (a fresh program run, for tests and benchmarks).
void ResetI2cBird();

}  // namespace t9l53
