// The emulated Linux I2C bus as sysfs and /dev show it: the i2c-dev class entry that lists the
// bus, and its device node.
#pragma once

#include <string>

namespace t9l53::emu {

// "/dev/i2c-3".
std::string I2cDevNode(unsigned bus);
// The umockdev device record: /sys/class/i2c-dev/i2c-N with its name and dev attributes, and
// the node /dev/i2c-N (character device 89:N).
std::string I2cDevDeviceRecord(unsigned bus);

}  // namespace t9l53::emu
