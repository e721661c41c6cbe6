// The calls the link makes into the outside i2capi32 library, loaded at run time by name.
// Declared here from how the link uses them. Interface values and type names are the
// library's texts.
#pragma once

#include <cstdint>

namespace t9l53 {

using I2cApiHandle = std::intptr_t;  // 0: no adapter open

// The entry points kept from the connection step; any of them may be missing (null).
struct I2cApiFunctions {
    I2cApiHandle (*I2cOpen)(std::uint8_t address7);
    void (*I2cClose)(I2cApiHandle handle);
    int (*I2cWrite)(I2cApiHandle handle, int count, const std::uint8_t* bytes);
    int (*I2cSetBitrate)(I2cApiHandle handle, std::int32_t bitsPerSecond);
    int (*I2cSetInterfaceType)(I2cApiHandle handle, const char* interfaceValue);
    int (*I2cSetIOAddress)(I2cApiHandle handle, std::int32_t ioAddress);
    int (*I2cSetTimeout)(I2cApiHandle handle, std::int32_t timeout);
    const char* (*I2cGetNextInterface)(const char* previousInterface);
    const char* (*I2cGetInterfaceTypeStr)(const char* interfaceValue);
    int (*I2cReadAfterRestart)(I2cApiHandle handle, int subAddressCount,
                               const std::uint8_t* subAddress, int length, std::uint8_t* buffer);
};

}  // namespace t9l53
