// Any Linux kernel I2C master through its i2c-dev node (/dev/i2c-N): opened and checked by the
// connection step, kept open until CloseLink, one I2C_RDWR call per access.
#pragma once

#include <string>

#include "camera_transfer.h"
#include "link_state.h"

namespace t9l53 {

// Opens the node that `bus` names and checks that it makes plain I2C transfers. On failure
// `reason` tells the technician what is wrong and what to do, and nothing stays open.
bool ConnectI2cDev(LinkState& link, std::string& reason);
// One combined transfer: a read is the sub-address write and the data read with a repeated
// START between them; a write is one message. 0, or 0x1000 when the kernel refused it.
AccessStatus I2cDevAccess(LinkState& link, const CameraTransfer& transfer);
void CloseI2cDev(LinkState& link);
// The open node's descriptor, -1 while none is open.
int I2cDevDescriptor(LinkState& link);

// Probes every 7-bit address from 0x08 to 0x77 the way i2cdetect does by default: a receive
// byte at 0x30-0x37 and 0x50-0x5F (where a quick write could corrupt an EEPROM), a quick write
// elsewhere. Every probe goes into the bus log. 0, or 0x1000 with the reason when the bus is
// not open or cannot probe.
AccessStatus ScanI2cDev(LinkState& link, BusScanResult& result);

}  // namespace t9l53
