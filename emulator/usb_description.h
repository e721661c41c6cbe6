// The emulated adapter as the USB subsystem describes it: the umockdev device record with the
// sysfs attributes and raw descriptors libusb reads.
#pragma once

#include <string>

namespace t9l53::emu {

// The device node libusb opens.
inline constexpr char kAdapterDeviceNode[] = "/dev/bus/usb/001/002";

// VID:PID 1209:0001, one configuration, one vendor-class (0xFF) interface with bulk endpoints
// 0x02 OUT, 0x04 OUT, 0x86 IN, 0x88 IN; no string descriptors.
std::string AdapterDeviceRecord();

}  // namespace t9l53::emu
