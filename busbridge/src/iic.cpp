#include "iic.h"

#include "error_table.h"
#include "last_error.h"
#include "transfer_kind.h"

namespace busbridge {
namespace {

// A probe that failed in the adapter rather than on the bus: the adapter gone, or a transfer
// that timed out. Every later probe would fail the same way, each after the whole time-out.
bool IsAdapterFailure(std::int16_t code) {
    return code == kDeviceNotAvailable || code == kUsbCommandError || code == kUsbWriteError ||
           code == kUsbReadError;
}

}  // namespace

std::int16_t IIC::BusScan(std::uint8_t& numberFound) {
    const std::uint8_t rememberedAddress = deviceAddress;
    foundList.reset();
    foundCount = 0;

    // A write of no data bytes: the address byte alone, then STOP. It changes nothing in any
    // device that acknowledges it, unlike a read, which would clock bytes out of the device.
    std::uint8_t answered[128];
    std::size_t count = 0;
    std::int16_t adapterFailure = kNoError;
    for (unsigned address = 0; address <= 0xFE && adapterFailure == kNoError; address += 2) {
        deviceAddress = static_cast<std::uint8_t>(address);
        SendData(kPlain, 0, nullptr, 0);
        if (LastErrorCode <= 0) {
            answered[count++] = deviceAddress;
        } else if (IsAdapterFailure(LastErrorCode)) {
            adapterFailure = LastErrorCode;
        }
    }

    deviceAddress = rememberedAddress;

    foundList = std::make_unique<std::uint8_t[]>(count);
    for (std::size_t i = 0; i < count; ++i) {
        foundList[i] = answered[i];
    }
    foundCount = static_cast<std::uint8_t>(count);
    numberFound = foundCount;
    // The probes' statuses were the scan's own business: a scan that ran leaves no error. One
    // the adapter stopped is a failure, with the code of the step that failed.
    return SetLastErrorCode(adapterFailure);
}

std::int16_t IIC::GetFoundAddress(std::uint8_t index, std::uint8_t& address) const {
    if (index >= foundCount) {
        return kDeviceNotPresent;
    }
    address = foundList[index];
    return kNoError;
}

}  // namespace busbridge
