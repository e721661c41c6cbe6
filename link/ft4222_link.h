// The FT4222 adapter kind: the device list, opening the first listed adapter (once at the
// connection with debug 0, or around every access otherwise) and the accesses.
#pragma once

#include <cstdint>
#include <vector>

#include "camera_transfer.h"
#include "ftdi_functions.h"

namespace t9l53 {

// Builds the list of attached devices described exactly "FT4222" or "FT4222 A", in the order
// D2XX lists them. Returns how many it counted.
std::uint16_t ListFt4222Devices();
const std::vector<FtDeviceRecord>& Ft4222Devices();
bool Ft4222Absent();

// The connection step; false is a connection failure.
bool ConnectFt4222(const LinkSettings& settings);
AccessStatus Ft4222Access(const LinkSettings& settings, const CameraTransfer& transfer);
// Closes the adapter the connection step opened, if any.
void CloseFt4222(const LinkSettings& settings);
// Forgets the list, the handle and the absent flag (a fresh program run).
void ResetFt4222();

}  // namespace t9l53
