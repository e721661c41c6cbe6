#include "i2cdev_description.h"

namespace t9l53::emu {

namespace {

constexpr unsigned kI2cDevMajor = 89;  // the kernel's i2c-dev character devices

}  // namespace

std::string I2cDevNode(unsigned bus) {
    return "/dev/i2c-" + std::to_string(bus);
}

std::string I2cDevDeviceRecord(unsigned bus) {
    const std::string name = "i2c-" + std::to_string(bus);
    const std::string number = std::to_string(bus);
    const std::string major = std::to_string(kI2cDevMajor);
    return "P: /devices/platform/t9l53-emulated-i2c/" + name + "/i2c-dev/" + name +
           "\n"
           "N: " +
           name +
           "\n"
           "E: SUBSYSTEM=i2c-dev\n"
           "E: DEVNAME=/dev/" +
           name +
           "\n"
           "E: MAJOR=" +
           major +
           "\n"
           "E: MINOR=" +
           number +
           "\n"
           "A: name=T9L53 emulated I2C bus\\n\n"
           "A: dev=" +
           major + ":" + number + "\\n\n";
}

}  // namespace t9l53::emu
