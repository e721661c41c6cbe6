// The emulated adapter as the USB subsystem describes it: the umockdev device record with the
// sysfs attributes and raw descriptors libusb reads.
#pragma once

#include <string>

namespace t9l53::emu {

// The adapter's device number when the emulator starts; each replug takes the next one, as the
// kernel numbers a device plugged in again.
inline constexpr unsigned kFirstAdapterDeviceNumber = 2;

// The device node libusb opens: "/dev/bus/usb/001/002" for device number 2.
std::string AdapterDeviceNode(unsigned deviceNumber);

// VID:PID 1209:0001, one configuration, one vendor-class (0xFF) interface with bulk endpoints
// 0x02 OUT, 0x04 OUT, 0x86 IN, 0x88 IN; no string descriptors. On bus 1, port 1.
std::string AdapterDeviceRecord(unsigned deviceNumber);

}  // namespace t9l53::emu
