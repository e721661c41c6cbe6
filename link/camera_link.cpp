// The five accesses: each builds its sub-address and data, then runs on the adapter kind in use.
#include "camera_link.h"

#include "adapter_backends.h"
#include "bus_log.h"
#include "camera_transfer.h"
#include "link_state.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kRegisterWriteHigh = 0x30;
constexpr std::uint8_t kRegisterReadHigh = 0x31;
constexpr std::uint16_t kSerialNumberSubAddress = 0x25;
constexpr std::uint8_t kEepromReadBit = 0x01;

std::uint16_t TwoBytes(std::uint8_t high, std::uint8_t low) {
    return static_cast<std::uint16_t>((high << 8) | low);
}

void WriteToLog(BusLog& log, const LinkSettings& settings, const CameraTransfer& transfer,
                AccessStatus status, const std::string& cause) {
    if (!log.Running()) {
        return;
    }
    const std::span<const std::uint8_t> data(transfer.data, transfer.length);
    if (transfer.IsRead()) {
        const auto subAddress = transfer.SubAddressBytes();
        log.Log(settings.device, std::span(subAddress.data(), transfer.subAddressWidth), true, data,
                status, cause);
        return;
    }
    std::array<std::uint8_t, kMaxWriteBytes> bytes{};
    const std::size_t count = JoinSubAddressAndData(transfer, bytes);
    log.Log(settings.device, std::span(bytes.data(), count), false, {}, status, cause);
}

}  // namespace

AccessStatus LinkState::Run(const CameraTransfer& transfer) {
    // One access on its own holds the adapter for its length only.
    if (!TakeForLoneAccess()) {
        lastStatus_ = kAccessFailed;
        SetCause(CauseKind::AdapterBusy, AdapterInUseText(busyHolder_.value_or(0)));
        WriteToLog(busLog_, settings_, transfer, kAccessFailed, LastCauseWithoutStep());
        if (observer_) {
            observer_(transfer, kAccessFailed, lastCause_);
        }
        return kAccessFailed;
    }
    const AccessStatus status = RunHeld(transfer);
    ReleaseAdapter();
    return status;
}

AccessStatus LinkState::RunHeld(const CameraTransfer& transfer) {
    const AdapterBackEnd& backEnd = BackEnd();
    lastCause_ = {};
    lastStatus_ = kAccessOk;
    AccessStatus status = kAccessFailed;
    if (unplugged_) {
        SetCause(unplugged_->kind, unplugged_->detail);
    } else if (backEnd.access != nullptr) {
        status = backEnd.access(*this, transfer);
    } else {
        // A kind without a transport cannot reach the camera.
        SetCause(CauseKind::NoTransport,
                 "the " + std::string(backEnd.displayName) + " has no transport to the camera");
    }
    lastStatus_ = status;
    if (status == kAccessOk) {
        lastCause_ = {};
    } else if (AccessCause cause = ResolvedCause(status, settings_.dongle, lastCause_);
               cause.kind == CauseKind::AdapterUnplugged) {
        unplugged_ = std::move(cause);
    }
    WriteToLog(busLog_, settings_, transfer, status,
               status == kAccessOk ? "" : LastCauseWithoutStep());
    if (observer_) {
        observer_(transfer, status, lastCause_);
    }
    return status;
}

AccessStatus ReadCameraRegister(LinkState& link, std::uint8_t registerNumber, std::uint8_t& value) {
    return link.Run(
        {TransferDirection::Read, TwoBytes(kRegisterReadHigh, registerNumber), 2, &value, 1});
}

AccessStatus WriteCameraRegister(LinkState& link, std::uint8_t registerNumber, std::uint8_t value) {
    return link.Run(
        {TransferDirection::Write, TwoBytes(kRegisterWriteHigh, registerNumber), 2, &value, 1});
}

AccessStatus ReadSerialNumber(LinkState& link, SerialNumber& serial) {
    return link.Run({TransferDirection::Read, kSerialNumberSubAddress, 1, serial.data(),
                     static_cast<std::uint16_t>(serial.size())});
}

AccessStatus ReadEepromPage(LinkState& link, std::uint8_t page, std::uint8_t offset,
                            EepromChunk& data) {
    const auto readPage = static_cast<std::uint8_t>(page | kEepromReadBit);
    return link.Run({TransferDirection::Read, TwoBytes(readPage, offset), 2, data.data(),
                     static_cast<std::uint16_t>(data.size())});
}

AccessStatus WriteEepromPage(LinkState& link, std::uint8_t page, std::uint8_t offset,
                             const EepromChunk& data) {
    // Written from only; the transfer's buffer type serves reads as well.
    EepromChunk bytes = data;
    const auto writePage = static_cast<std::uint8_t>(page & ~kEepromReadBit);
    return link.Run({TransferDirection::Write, TwoBytes(writePage, offset), 2, bytes.data(),
                     static_cast<std::uint16_t>(bytes.size())});
}

AccessStatus ReadCameraRegister(std::uint8_t registerNumber, std::uint8_t& value) {
    return ReadCameraRegister(DefaultLinkState(), registerNumber, value);
}

AccessStatus WriteCameraRegister(std::uint8_t registerNumber, std::uint8_t value) {
    return WriteCameraRegister(DefaultLinkState(), registerNumber, value);
}

AccessStatus ReadSerialNumber(SerialNumber& serial) {
    return ReadSerialNumber(DefaultLinkState(), serial);
}

AccessStatus ReadEepromPage(std::uint8_t page, std::uint8_t offset, EepromChunk& data) {
    return ReadEepromPage(DefaultLinkState(), page, offset, data);
}

AccessStatus WriteEepromPage(std::uint8_t page, std::uint8_t offset, const EepromChunk& data) {
    return WriteEepromPage(DefaultLinkState(), page, offset, data);
}

AdapterHold::AdapterHold() : AdapterHold(DefaultLinkState()) {}

AdapterHold::AdapterHold(LinkState& link) : link_(link), held_(link.HoldAdapter()) {}

AdapterHold::~AdapterHold() {
    if (held_) {
        link_.ReleaseAdapter();
    }
}

long AdapterHold::BusyHolder() const {
    return link_.BusyHolder().value_or(0);
}

std::optional<long> AdapterBusyHolder() {
    return DefaultLinkState().BusyHolder();
}

std::string AdapterInUseText(long pid) {
    return "the adapter is in use by another program" +
           (pid > 0 ? " (PID " + std::to_string(pid) + ")" : std::string());
}

}  // namespace t9l53
