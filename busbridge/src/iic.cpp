#include "iic.h"

#include "error_table.h"
#include "last_error.h"
#include "transfer_kind.h"

namespace busbridge {

std::int16_t IIC::BusScan(std::uint8_t& numberFound) {
    const std::uint8_t rememberedAddress = deviceAddress;
    foundList.reset();
    foundCount = 0;

    // A write of no data bytes: the address byte alone, then STOP. It changes nothing in any
    // device that acknowledges it, unlike a read, which would clock bytes out of the device.
    std::uint8_t answered[128];
    std::size_t count = 0;
    for (unsigned address = 0; address <= 0xFE; address += 2) {
        deviceAddress = static_cast<std::uint8_t>(address);
        SendData(kPlain, 0, nullptr, 0);
        if (LastErrorCode <= 0) {
            answered[count++] = deviceAddress;
        }
    }

    deviceAddress = rememberedAddress;

    foundList = std::make_unique<std::uint8_t[]>(count);
    for (std::size_t i = 0; i < count; ++i) {
        foundList[i] = answered[i];
    }
    foundCount = static_cast<std::uint8_t>(count);
    numberFound = foundCount;
    // The probes' statuses were the scan's own business: a scan that ran leaves no error.
    return SetLastErrorCode(kNoError);
}

std::int16_t IIC::GetFoundAddress(std::uint8_t index, std::uint8_t& address) const {
    if (index >= foundCount) {
        return kDeviceNotPresent;
    }
    address = foundList[index];
    return kNoError;
}

}  // namespace busbridge
