// The FT4222 adapter kind: the device list, opening the first listed adapter (once at the
// connection with debug 0, or around every access otherwise) and the accesses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "camera_transfer.h"
#include "ftdi_functions.h"
#include "link_state.h"

namespace t9l53 {

// Builds the list of attached devices described exactly "FT4222" or "FT4222 A", in the order
// D2XX lists them. Returns how many it counted.
std::uint16_t ListFt4222Devices(LinkState& link);
const std::vector<FtDeviceRecord>& Ft4222Devices(LinkState& link);
bool Ft4222Absent(LinkState& link);

// The connection step; false is a connection failure.
bool ConnectFt4222(LinkState& link, std::string& reason);
AccessStatus Ft4222Access(LinkState& link, const CameraTransfer& transfer);
// Closes the adapter the connection step opened, if any.
void CloseFt4222(LinkState& link);

}  // namespace t9l53
