#include "adapter_firmware.h"

#include <algorithm>
#include <array>

namespace t9l53::emu {

namespace {

enum class Direction { Write, Read, ReadWithoutData };

enum class Layout {
    Plain,         // the data as it is
    OneByteSub,    // lo(s) before the read
    TwoByteSub,    // hi(s), lo(s) before the read
    Interleaved1,  // one-byte sub-address per byte
    Interleaved2,  // two-byte sub-address per byte
    BusState,
};

struct CommandSpec {
    std::uint8_t code;
    Direction direction;
    Layout layout;
};

constexpr CommandSpec kCommands[] = {
    {1, Direction::Write, Layout::Plain},
    {3, Direction::Write, Layout::Interleaved1},
    {4, Direction::Read, Layout::Plain},
    {5, Direction::Read, Layout::OneByteSub},
    {6, Direction::Read, Layout::Interleaved1},
    {8, Direction::Read, Layout::TwoByteSub},
    {10, Direction::Write, Layout::Interleaved2},
    {11, Direction::ReadWithoutData, Layout::Interleaved2},
    {12, Direction::Write, Layout::Plain},
    {13, Direction::Read, Layout::Plain},
    {14, Direction::Read, Layout::BusState},
    {15, Direction::Write, Layout::Plain},
    {16, Direction::Read, Layout::TwoByteSub},
    {17, Direction::Write, Layout::Plain},
    {18, Direction::Read, Layout::Plain},
};

const CommandSpec* FindCommand(std::uint8_t code) {
    const auto* entry = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [code](const CommandSpec& c) { return c.code == code; });
    return entry == std::end(kCommands) ? nullptr : entry;
}

std::uint8_t Low(std::uint16_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t High(std::uint16_t value) {
    return static_cast<std::uint8_t>(value >> 8);
}

std::size_t GroupSize(Layout layout) {
    switch (layout) {
        case Layout::Interleaved1:
            return 2;
        case Layout::Interleaved2:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

bool AdapterFirmware::HostOut(std::uint8_t endpoint, std::span<const std::uint8_t> bytes) {
    if (endpoint == kCommandPipe) {
        TakePacket(bytes);
        return true;
    }
    if (endpoint == kWritePipe) {
        return TakeWriteData(bytes);
    }
    return true;
}

AdapterFirmware::InQueue* AdapterFirmware::QueueOf(std::uint8_t endpoint) {
    return endpoint == kReadPipe ? &readPipe_ : endpoint == kStatusPipe ? &statusPipe_ : nullptr;
}

const AdapterFirmware::InQueue* AdapterFirmware::QueueOf(std::uint8_t endpoint) const {
    return endpoint == kReadPipe ? &readPipe_ : endpoint == kStatusPipe ? &statusPipe_ : nullptr;
}

std::optional<std::vector<std::uint8_t>> AdapterFirmware::HostIn(std::uint8_t endpoint,
                                                                 std::size_t maxLength) {
    if (!HasInData(endpoint)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t>& oldest = QueueOf(endpoint)->front().bytes;
    const auto count = static_cast<long>(std::min(maxLength, oldest.size()));
    std::vector<std::uint8_t> bytes(oldest.begin(), oldest.begin() + count);
    oldest.erase(oldest.begin(), oldest.begin() + count);
    if (oldest.empty()) {
        QueueOf(endpoint)->pop_front();
    }
    return bytes;
}

bool AdapterFirmware::HasInData(std::uint8_t endpoint) const {
    const InQueue* queue = QueueOf(endpoint);
    return queue != nullptr && !queue->empty() && !queue->front().withheld;
}

void AdapterFirmware::HostGaveUp(std::uint8_t endpoint) {
    InQueue* queue = QueueOf(endpoint);
    if (queue != nullptr && !queue->empty()) {
        queue->front().withheld = false;  // arrives now, too late for the read that waited
    }
}

void AdapterFirmware::TakePacket(std::span<const std::uint8_t> packet) {
    awaitingData_.reset();
    writeData_.clear();
    if (packet.size() != kCommandPacketSize) {
        Finish(kStatusCommandError);
        return;
    }
    Pending pending;
    pending.code = packet[kPacketCode];
    pending.length =
        static_cast<std::uint16_t>(packet[kPacketLengthHigh] << 8 | packet[kPacketLengthLow]);
    pending.address = static_cast<std::uint8_t>(packet[kPacketAddress7] << 1);
    pending.subAddress =
        static_cast<std::uint16_t>(packet[kPacketSubHigh] << 8 | packet[kPacketSubLow]);
    const CommandSpec* entry = FindCommand(pending.code);
    if (entry == nullptr || pending.length > kMaxDataLength) {
        Finish(kStatusCommandError);
        return;
    }
    awaitingData_ = pending;
    if (entry->direction == Direction::Write) {
        return;  // runs when the data phase is whole
    }
    std::vector<std::uint8_t> data(pending.length, 0);
    const std::uint8_t status = RunRead(data);
    if (entry->direction == Direction::Read && !data.empty()) {
        readPipe_.push_back({std::move(data)});
    }
    awaitingData_.reset();
    Finish(status);
}

bool AdapterFirmware::TakeWriteData(std::span<const std::uint8_t> bytes) {
    if (!awaitingData_ || bytes.size() > awaitingData_->length - writeData_.size()) {
        return false;  // nobody announced these bytes
    }
    writeData_.insert(writeData_.end(), bytes.begin(), bytes.end());
    if (writeData_.size() < awaitingData_->length) {
        return true;
    }
    const std::uint8_t status = RunWrite(writeData_);
    awaitingData_.reset();
    writeData_.clear();
    Finish(status);
    return true;
}

std::uint8_t AdapterFirmware::RunWrite(std::span<const std::uint8_t> data) {
    const Pending& command = *awaitingData_;
    const CommandSpec& entry = *FindCommand(command.code);
    const std::size_t group = GroupSize(entry.layout);
    if (group == 0) {
        return bus_.Write(command.address, data) ? kStatusOk : kStatusNoAcknowledge;
    }
    if (data.size() % group != 0) {
        return kStatusCommandError;
    }
    for (std::size_t i = 0; i < data.size(); i += group) {
        if (!bus_.Write(command.address, data.subspan(i, group))) {
            return kStatusNoAcknowledge;
        }
    }
    return kStatusOk;
}

std::uint8_t AdapterFirmware::RunRead(std::vector<std::uint8_t>& data) {
    const Pending& command = *awaitingData_;
    const CommandSpec& entry = *FindCommand(command.code);
    const std::uint16_t s = command.subAddress;
    const std::array<std::uint8_t, 2> twoByte = {High(s), Low(s)};
    switch (entry.layout) {
        case Layout::BusState:
            if (!data.empty()) {
                data[0] = kBusStateIdle;
            }
            return kStatusOk;
        case Layout::Plain:
            return bus_.Read(command.address, data) ? kStatusOk : kStatusNoAcknowledge;
        case Layout::OneByteSub:
            return bus_.WriteRead(command.address, std::span(twoByte).subspan(1), data)
                       ? kStatusOk
                       : kStatusNoAcknowledge;
        case Layout::TwoByteSub:
            return bus_.WriteRead(command.address, twoByte, data) ? kStatusOk
                                                                  : kStatusNoAcknowledge;
        case Layout::Interleaved1:
        case Layout::Interleaved2:
            break;
    }
    std::fill(data.begin(), data.end(), 0xFF);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto sub = static_cast<std::uint16_t>(s + i);
        const std::array<std::uint8_t, 2> address = {High(sub), Low(sub)};
        const auto written = entry.layout == Layout::Interleaved1 ? std::span(address).subspan(1)
                                                                  : std::span(address);
        if (!bus_.WriteRead(command.address, written, std::span(data).subspan(i, 1))) {
            return kStatusNoAcknowledge;
        }
    }
    return kStatusOk;
}

void AdapterFirmware::Finish(std::uint8_t status) {
    ++commandsFinished_;
    statusPipe_.push_back({{status}, commandsFinished_ == lateStatusCommand_});
}

}  // namespace t9l53::emu
