// The five accesses: each builds its sub-address and data, then runs on the adapter kind in use.
#include "camera_link.h"

#include "bridge_link.h"
#include "bus_log.h"
#include "camera_transfer.h"
#include "ft4222_link.h"
#include "i2cbird_link.h"
#include "i2cdev_link.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kRegisterWriteHigh = 0x30;
constexpr std::uint8_t kRegisterReadHigh = 0x31;
constexpr std::uint16_t kSerialNumberSubAddress = 0x25;
constexpr std::uint8_t kEepromReadBit = 0x01;

std::uint16_t TwoBytes(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>((high << 8) | low);
}

AccessStatus RunOnAdapter(const LinkSettings& settings, const CameraTransfer& transfer) {
    switch (settings.dongle) {
        case I2CKESTRONEL:
            return BridgeAccess(settings, transfer);
        case I2CBIRD:
            return I2cBirdAccess(transfer);
        case I2CFT4222:
            return Ft4222Access(settings, transfer);
        case I2CDEV:
            return I2cDevAccess(settings, transfer);
        case I2CKESTRONEL_NG:  // no transport: the camera cannot be reached
        default:
            return kAccessFailed;
    }
}

void Log(const LinkSettings& settings, const CameraTransfer& transfer, AccessStatus status) {
    if (!BusLogRunning()) {
        return;
    }
    const std::span<const std::uint8_t> data(transfer.data, transfer.length);
    if (transfer.IsRead()) {
        const auto subAddress = transfer.SubAddressBytes();
        LogBusAccess(settings.device, std::span(subAddress.data(), transfer.subAddressWidth), true,
                     data, status);
        return;
    }
    std::array<std::uint8_t, kMaxWriteBytes> bytes{};
    const std::size_t count = JoinSubAddressAndData(transfer, bytes);
    LogBusAccess(settings.device, std::span(bytes.data(), count), false, {}, status);
}

AccessStatus Run(const CameraTransfer& transfer) {
    const LinkSettings& settings = CurrentLinkSettings();
    const AccessStatus status = RunOnAdapter(settings, transfer);
    Log(settings, transfer, status);
    return status;
}

}  // namespace

AccessStatus ReadCameraRegister(std::uint8_t registerNumber, std::uint8_t& value) {
    return Run(
        {TransferDirection::Read, TwoBytes(kRegisterReadHigh, registerNumber), 2, &value, 1});
}

AccessStatus WriteCameraRegister(std::uint8_t registerNumber, std::uint8_t value) {
    return Run(
        {TransferDirection::Write, TwoBytes(kRegisterWriteHigh, registerNumber), 2, &value, 1});
}

AccessStatus ReadSerialNumber(SerialNumber& serial) {
    return Run({TransferDirection::Read, kSerialNumberSubAddress, 1, serial.data(),
                static_cast<std::uint16_t>(serial.size())});
}

AccessStatus ReadEepromPage(std::uint8_t page, std::uint8_t offset, EepromChunk& data) {
    const auto readPage = static_cast<std::uint8_t>(page | kEepromReadBit);
    return Run({TransferDirection::Read, TwoBytes(readPage, offset), 2, data.data(),
                static_cast<std::uint16_t>(data.size())});
}

AccessStatus WriteEepromPage(std::uint8_t page, std::uint8_t offset, const EepromChunk& data) {
    // Written from only; the transfer's buffer type serves reads as well.
    EepromChunk bytes = data;
    const auto writePage = static_cast<std::uint8_t>(page & ~kEepromReadBit);
    return Run({TransferDirection::Write, TwoBytes(writePage, offset), 2, bytes.data(),
                static_cast<std::uint16_t>(bytes.size())});
}

}  // namespace t9l53
