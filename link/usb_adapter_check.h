// Why the maker's USB adapter could not be opened, told from what the system shows of it: not
// connected, not permitted (with the fix), or held by another program.
#pragma once

#include <string>

#include "access_cause.h"

namespace t9l53 {

// The USB ID the bridge looks for: BUSBRIDGE_USB_ID when set, else the maker's 1209:0001.
std::string WantedAdapterUsbId();

// Whether this user may open the device node `node` for reading and writing.
bool MayOpenNode(const std::string& node);

// Looks for a device with USB ID `usbId` ("vvvv:pppp") under `sysfsDevices` (the kernel's USB
// device folder) and checks its node under `devRoot` with `mayOpen`.
AccessCause DiagnoseUsbAdapter(const std::string& usbId,
                               const std::string& sysfsDevices = "/sys/bus/usb/devices",
                               const std::string& devRoot = "/dev/bus/usb",
                               bool (*mayOpen)(const std::string& node) = MayOpenNode);

}  // namespace t9l53
