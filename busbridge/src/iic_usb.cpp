#include "iic_usb.h"

#include <algorithm>
#include <optional>

#include "error_table.h"
#include "last_error.h"
#include "transfer_kind.h"

namespace busbridge {

namespace {

constexpr std::uint8_t kCheckBusCommand = 14;
constexpr std::uint8_t kInterleavedRead16Command = 11;
constexpr std::uint16_t kFixedVersion[3] = {3, 0, 1};

// A transfer that gave up (a time-out above all) does not stop the adapter: the status byte of
// that command, and its read data, may still arrive afterwards, and the next transaction would
// take them for its own, leaving every later result one behind. The control program opens and
// closes the adapter around every access, so the next transaction usually runs on a new handle:
// the mark is the process's, not the device object's. The ordinary path only tests it.
bool lateArrivalsPossible = false;

// How long the next transaction waits on each IN pipe for late bytes, and how many reads it
// takes at most from each (an adapter that keeps sending cannot hold the caller for long).
constexpr unsigned kDrainTimeoutMs = 100;
constexpr int kMaxDrainReads = 8;
constexpr std::size_t kLatePacketSize = 512;

std::int16_t Failed(std::int16_t code) {
    lateArrivalsPossible = true;
    return code;
}

// How a write kind lays out its data phase: the command, how many sub-address bytes (high byte
// first) precede the data, and whether every data byte gets its own, counting up.
struct WriteLayout {
    TransferKind kind;
    std::uint8_t command;
    std::uint8_t subAddressBytes;
    bool interleaved;
};

constexpr WriteLayout kWriteLayouts[] = {
    {kPlain, 1, 0, false},
    {kSubAddress8, 1, 1, false},
    {kInterleaved8, 3, 1, true},
    {kSubAddress16, 1, 2, false},
    {kInterleaved16, 10, 2, true},
    {kPlainMode1, 12, 0, false},
    {kSubAddress16Mode2, 15, 2, false},
    {kPlainMode3, 17, 0, false},
};

struct ReadCommand {
    TransferKind kind;
    std::uint8_t command;
};

constexpr ReadCommand kReadCommands[] = {
    {kPlain, 4},          {kSubAddress8, 5}, {kInterleaved8, 6},       {kSubAddress16, 8},
    {kInterleaved16, 11}, {kPlainMode1, 13}, {kSubAddress16Mode2, 16}, {kPlainMode3, 18},
};

std::optional<WriteLayout> FindWriteLayout(TransferKind kind) {
    for (const WriteLayout& layout : kWriteLayouts) {
        if (layout.kind == kind) {
            return layout;
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> FindReadCommand(TransferKind kind) {
    for (const ReadCommand& entry : kReadCommands) {
        if (entry.kind == kind) {
            return entry.command;
        }
    }
    return std::nullopt;
}

enum class DataPhase { kNone, kOut, kIn };

DataPhase DataPhaseOf(std::uint8_t command) {
    if (command == kInterleavedRead16Command) {
        return DataPhase::kNone;
    }
    for (const WriteLayout& layout : kWriteLayouts) {
        if (layout.command == command) {
            return DataPhase::kOut;
        }
    }
    return DataPhase::kIn;
}

// Writes the sub-address `s` as `bytes` bytes, high byte first; returns the next free position.
std::uint8_t* PutSubAddress(std::uint8_t* out, std::uint16_t s, std::uint8_t bytes) {
    if (bytes == 2) {
        *out++ = static_cast<std::uint8_t>(s >> 8);
    }
    *out++ = static_cast<std::uint8_t>(s & 0xFF);
    return out;
}

// Lays out a sub-address write into `out`; returns the number of bytes.
std::size_t BuildDataPhase(const WriteLayout& layout, std::uint16_t s, const std::uint8_t* data,
                           std::size_t n, std::uint8_t* out) {
    std::uint8_t* next = out;
    if (layout.interleaved) {
        for (std::size_t i = 0; i < n; ++i) {
            next = PutSubAddress(next, static_cast<std::uint16_t>(s + i), layout.subAddressBytes);
            *next++ = data[i];
        }
    } else {
        next = PutSubAddress(next, s, layout.subAddressBytes);
        for (std::size_t i = 0; i < n; ++i) {
            *next++ = data[i];
        }
    }
    return static_cast<std::size_t>(next - out);
}

}  // namespace

IIC_USB::IIC_USB(std::uint8_t address) : IIC(address), pipes(OpenUsbPipes()) {
    isOpen = pipes != nullptr;
}

std::int16_t IIC_USB::WriteParPort(std::int32_t) {
    return SetLastErrorCode(kNoLptDevice);
}

std::uint8_t IIC_USB::ReadParPort() {
    SetLastErrorCode(kNoLptDevice);
    return 0;
}

std::int16_t IIC_USB::BeginTransfer(std::uint16_t subAddress, const void* data, std::int32_t length,
                                    std::int16_t nullBufferCode) {
    SetLastErrorCode(kNoError);
    if (!isOpen) {
        return SetLastErrorCode(kDeviceNotAvailable);
    }
    // A negative length is no length at all: refused like one that is too long. Bytes without
    // a buffer would be the stack's or nobody's: the transfer fails before it starts.
    if (const std::int16_t refused = RefusedTransfer(data, length, nullBufferCode);
        refused != kNoError) {
        return SetLastErrorCode(refused);
    }
    address7 = static_cast<std::uint8_t>(deviceAddress >> 1);
    subAddressLow = static_cast<std::uint8_t>(subAddress & 0xFF);
    subAddressHigh = static_cast<std::uint8_t>(subAddress >> 8);
    return kNoError;
}

std::int16_t IIC_USB::SendData(std::uint8_t kind, std::uint16_t subAddress,
                               const std::uint8_t* data, std::int32_t length) {
    if (const std::int16_t refused = BeginTransfer(subAddress, data, length, kUsbWriteError);
        refused != kNoError) {
        return refused;
    }
    const std::optional<WriteLayout> layout = FindWriteLayout(kind);
    if (!layout) {
        return SetLastErrorCode(kUnknownTransferKind);
    }
    command = layout->command;
    const auto n = static_cast<std::size_t>(length);
    if (layout->subAddressBytes == 0) {
        // Plain writes go out from the caller's buffer itself; the pipes only read it.
        dataPointer = const_cast<std::uint8_t*>(data);
        dataLength = static_cast<std::uint16_t>(n);
    } else {
        dataPointer = scratch.data();
        dataLength = static_cast<std::uint16_t>(
            BuildDataPhase(*layout, subAddress, data, n, scratch.data()));
    }
    return SetLastErrorCode(ExecuteCommand());
}

std::int16_t IIC_USB::ReceiveData(std::uint8_t kind, std::uint16_t subAddress, std::uint8_t* data,
                                  std::int32_t length) {
    if (const std::int16_t refused = BeginTransfer(subAddress, data, length, kUsbReadError);
        refused != kNoError) {
        return refused;
    }
    const std::optional<std::uint8_t> readCommand = FindReadCommand(kind);
    if (!readCommand) {
        return kNoError;
    }
    command = *readCommand;
    dataPointer = data;
    dataLength = static_cast<std::uint16_t>(length);
    return SetLastErrorCode(ExecuteCommand());
}

std::int16_t IIC_USB::CheckBus(std::uint8_t* busState) {
    SetLastErrorCode(kNoError);
    if (!isOpen) {
        return SetLastErrorCode(kDeviceNotAvailable);
    }
    if (busState == nullptr) {
        return SetLastErrorCode(kUsbReadError);
    }
    command = kCheckBusCommand;
    dataLength = 1;
    address7 = 0;
    subAddressLow = 0;
    subAddressHigh = 0;
    dataPointer = busState;
    return SetLastErrorCode(ExecuteCommand());
}

std::int16_t IIC_USB::GetVersionInfo(std::uint16_t fixedVersion[3],
                                     std::uint16_t driverVersion[3]) {
    const VersionTriple driver = pipes ? pipes->DriverVersion() : VersionTriple{};
    driverVersion[0] = driver.major;
    driverVersion[1] = driver.minor;
    driverVersion[2] = driver.patch;
    for (int i = 0; i < 3; ++i) {
        fixedVersion[i] = kFixedVersion[i];
    }
    return SetLastErrorCode(kNoError);
}

void IIC_USB::DrainLateArrivals() {
    // Room for a whole high-speed packet: a shorter buffer would make a full one an overflow.
    std::uint8_t discarded[kLatePacketSize];
    const unsigned timeoutMs = std::min(TransferTimeoutMs(), kDrainTimeoutMs);
    for (const std::uint8_t pipe : {kReadDataPipe, kStatusPipe}) {
        std::uint32_t moved = 0;
        for (int read = 0; read < kMaxDrainReads; ++read) {
            if (!pipes->ReadWithin(pipe, discarded, sizeof discarded, moved, timeoutMs) ||
                moved == 0) {
                break;
            }
        }
    }
    lateArrivalsPossible = false;
}

std::int16_t IIC_USB::StepFailed(std::int16_t code) const {
    // A device that went away leaves nothing late behind: its successor starts empty.
    return pipes->Unplugged() ? kUsbDeviceUnplugged : Failed(code);
}

std::int16_t IIC_USB::ExecuteCommand() {
    if (pipes->Unplugged()) {
        return kUsbDeviceUnplugged;
    }
    if (lateArrivalsPossible) {
        DrainLateArrivals();
    }
    const std::uint8_t header[6] = {
        command,
        static_cast<std::uint8_t>(dataLength >> 8),
        static_cast<std::uint8_t>(dataLength & 0xFF),
        address7,
        subAddressLow,
        subAddressHigh,
    };
    std::uint32_t moved = 0;
    if (!pipes->Write(kCommandPipe, header, sizeof header, moved) || moved != sizeof header) {
        return StepFailed(kUsbCommandError);
    }

    switch (DataPhaseOf(command)) {
        case DataPhase::kOut:
            if (!pipes->Write(kWriteDataPipe, dataPointer, dataLength, moved) ||
                moved != dataLength) {
                return StepFailed(kUsbWriteError);
            }
            break;
        case DataPhase::kIn:
            if (dataLength != 0 && (!pipes->Read(kReadDataPipe, dataPointer, dataLength, moved) ||
                                    moved != dataLength)) {
                return StepFailed(kUsbReadError);
            }
            break;
        case DataPhase::kNone:
            break;
    }

    // A transfer that succeeds without delivering the byte has no status to report either.
    std::uint8_t status = 0;
    if (!pipes->Read(kStatusPipe, &status, 1, moved) || moved != 1) {
        return StepFailed(kUsbReadError);
    }
    return status;
}

}  // namespace busbridge
