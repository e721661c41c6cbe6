// The adapter's firmware: turns the command packets and data phases on its USB pipes into
// transactions on the I2C bus and answers with data and one status byte.
//
// Commands and what each does on the bus (a = the packet's 7-bit address shifted left,
// s = its sub-address, D = the data phase, n = the data length):
//   1, 12, 15, 17  write: one transaction "W a D" (the host puts any sub-address into D)
//   3              interleaved write: D is n/2 pairs (sub, byte), one "W a sub byte" each
//   10             interleaved write: D is n/3 triples (hi, lo, byte), one "W a hi lo byte" each
//   4, 13, 18      read n bytes: "R a : ..."
//   5              read after a one-byte sub-address: "R a lo(s) : ..."
//   8, 16          read after a two-byte sub-address: "R a hi(s) lo(s) : ..."
//   6              interleaved read: n transactions "R a lo(s+i) : byte"
//   11             interleaved read: n transactions "R a hi(s+i) lo(s+i) : byte"; the bytes are
//                  not sent (the command has no data phase)
//   14             bus state: n bytes on the read pipe, the first kBusStateIdle, the rest 0; no
//                  bus traffic
// The mode commands (12, 13, 15 to 18) act like their ordinary counterparts. Interleaved
// transfers stop at the first transaction that is not acknowledged.
//
// Pipes, as strict as the real adapter's:
// - A write command waits for its whole data phase on 0x04 (a zero-length transfer when n is
//   0; the data may come in pieces), then runs. Bytes on 0x04 that no write command waits for,
//   or more than its header announced, are not taken: the host's transfer stays pending until
//   it gives up. A new packet abandons a write whose data phase is still missing (no status).
// - A read command runs when its packet arrives and queues exactly n bytes for 0x86 (0xFF for
//   bytes the device did not give), none for command 11 or when n is 0.
// - Every command ends with one status byte for 0x88: kStatusOk, kStatusNoAcknowledge when a
//   transaction was not acknowledged, kStatusCommandError for a malformed command (a packet of
//   the wrong size, an unknown code, a length beyond the buffer, an interleaved data phase that
//   is not whole groups). 11 is a code the bridge's error table knows ("USB command error").
// - What a command queues on 0x86 and 0x88 stays there, across later commands, until the host
//   reads it, in order. One IN transfer never takes bytes of two commands: asking for more
//   gives the rest of the oldest command's bytes only (a short packet ends the transfer).
// - Late status (a fault for recovery tests): the status of the command numbered
//   `lateStatusCommand` (counted from 1) is withheld, and everything queued after it on 0x88
//   with it, until the host gives up on a read of 0x88 (time-out or cancel); then it arrives.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "adapter_protocol.h"
#include "i2c_bus.h"

namespace t9l53::emu {

class AdapterFirmware {
  public:
    // `lateStatusCommand` 0: every status arrives in time.
    explicit AdapterFirmware(I2cBus& bus, std::uint64_t lateStatusCommand = 0)
        : bus_(bus), lateStatusCommand_(lateStatusCommand) {}

    // A transfer from the host on an OUT pipe; false when the firmware does not take it (the
    // host's transfer stays pending). Bytes on pipes other than 0x02 and 0x04 are ignored.
    bool HostOut(std::uint8_t endpoint, std::span<const std::uint8_t> bytes);
    // A transfer to the host on an IN pipe: up to `maxLength` of the oldest command's bytes
    // waiting there; nothing while none wait (the host's transfer stays pending).
    std::optional<std::vector<std::uint8_t>> HostIn(std::uint8_t endpoint, std::size_t maxLength);
    bool HasInData(std::uint8_t endpoint) const;
    // The host gave up on a transfer from this IN pipe (its time-out or a cancel).
    void HostGaveUp(std::uint8_t endpoint);

    I2cBus& Bus() { return bus_; }

  private:
    struct Pending {
        std::uint8_t code = 0;
        std::uint16_t length = 0;
        std::uint8_t address = 0;  // 8-bit form
        std::uint16_t subAddress = 0;
    };

    // What one command queued on an IN pipe.
    struct InMessage {
        std::vector<std::uint8_t> bytes;
        bool withheld = false;
    };
    using InQueue = std::deque<InMessage>;

    void TakePacket(std::span<const std::uint8_t> packet);
    bool TakeWriteData(std::span<const std::uint8_t> bytes);
    std::uint8_t RunWrite(std::span<const std::uint8_t> data);
    std::uint8_t RunRead(std::vector<std::uint8_t>& data);
    void Finish(std::uint8_t status);
    InQueue* QueueOf(std::uint8_t endpoint);
    const InQueue* QueueOf(std::uint8_t endpoint) const;

    I2cBus& bus_;
    std::uint64_t lateStatusCommand_;
    std::uint64_t commandsFinished_ = 0;
    std::optional<Pending> awaitingData_;
    std::vector<std::uint8_t> writeData_;
    InQueue readPipe_;
    InQueue statusPipe_;
};

}  // namespace t9l53::emu
