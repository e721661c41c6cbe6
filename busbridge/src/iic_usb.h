// The bridge device on the maker's USB adapter: every I2C transaction is one command packet on
// pipe 0x02, a data phase on 0x04 (write) or 0x86 (read), and one status byte on 0x88.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "error_table.h"
#include "iic.h"
#include "usb_pipes.h"

namespace busbridge {

inline constexpr std::int32_t kMaxTransferLength = 64;

// 0 when a transfer of `length` bytes from or into `data` may go to the adapter, else the code
// that refuses it before anything is sent: 33 for a length outside 0 to 64, `nullBufferCode`
// (12 for a write, 13 for a read) for bytes that would have to come from or go to no buffer.
constexpr std::int16_t RefusedTransfer(const void* data, std::int32_t length,
                                       std::int16_t nullBufferCode) {
    if (length < 0 || length > kMaxTransferLength) {
        return kMaximumLengthExceeded;
    }
    return data == nullptr && length > 0 ? nullBufferCode : kNoError;
}

class IIC_USB final : public IIC {
  public:
    // Opens the first present adapter; `isOpen` tells whether that worked.
    explicit IIC_USB(std::uint8_t address);

    std::int16_t WriteParPort(std::int32_t value) override;
    std::uint8_t ReadParPort() override;
    std::int16_t SendData(std::uint8_t kind, std::uint16_t subAddress, const std::uint8_t* data,
                          std::int32_t length) override;
    std::int16_t ReceiveData(std::uint8_t kind, std::uint16_t subAddress, std::uint8_t* data,
                             std::int32_t length) override;
    std::int16_t GetVersionInfo(std::uint16_t fixedVersion[3],
                                std::uint16_t driverVersion[3]) override;
    std::int16_t CheckBus(std::uint8_t* busState) override;

  private:
    // The steps every transfer shares before its kind is looked at; 0 to go on.
    std::int16_t BeginTransfer(std::uint16_t subAddress, const void* data, std::int32_t length,
                               std::int16_t nullBufferCode);
    // Runs the pending transaction; leaves the error code alone.
    std::int16_t ExecuteCommand();
    // The code of a failed pipe step: `code`, or 25 when the adapter went away.
    std::int16_t StepFailed(std::int16_t code) const;
    // Takes whatever the adapter still delivers for a transaction that failed earlier.
    void DrainLateArrivals();

    std::unique_ptr<UsbPipes> pipes;

    // The transaction in flight.
    std::uint8_t command = 0;
    std::uint8_t* dataPointer = nullptr;
    std::uint16_t dataLength = 0;
    std::uint8_t address7 = 0;
    std::uint8_t subAddressLow = 0;
    std::uint8_t subAddressHigh = 0;

    // Sub-address and interleaved layouts are built here: at most three bytes per data byte.
    std::array<std::uint8_t, 3 * kMaxTransferLength + 2> scratch{};
};

}  // namespace busbridge
