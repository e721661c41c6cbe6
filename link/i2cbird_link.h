// The i2capi32 adapter kind: the library is loaded and its "I2cBird" interface opened once by
// the connection step; every access is one call on the kept handle.
#pragma once

#include <cstdint>
#include <string>

#include "camera_transfer.h"
#include "i2capi_functions.h"
#include "link_state.h"

namespace t9l53 {

// Loads i2capi32, opens and configures its "I2cBird" interface; false when it has none or no
// handle came back.
bool ConnectI2cBird(LinkState& link, std::string& reason);
AccessStatus I2cBirdAccess(LinkState& link, const CameraTransfer& transfer);
// Closes the handle left open by ConnectI2cBird, if any.
void CloseI2cBird(LinkState& link);

}  // namespace t9l53
