// The maker's USB I2C adapter as the host sees it: pipes, command packet, status codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace t9l53::emu {

inline constexpr std::uint16_t kAdapterVendorId = 0x1209;
inline constexpr std::uint16_t kAdapterProductId = 0x0001;

inline constexpr std::uint8_t kCommandPipe = 0x02;  // out: the 6-byte command packet
inline constexpr std::uint8_t kWritePipe = 0x04;    // out: data phase of a write command
inline constexpr std::uint8_t kReadPipe = 0x86;     // in: data phase of a read command
inline constexpr std::uint8_t kStatusPipe = 0x88;   // in: one status byte after every command

inline constexpr std::size_t kCommandPacketSize = 6;
// Offsets in the command packet.
inline constexpr std::size_t kPacketCode = 0;
inline constexpr std::size_t kPacketLengthHigh = 1;
inline constexpr std::size_t kPacketLengthLow = 2;
inline constexpr std::size_t kPacketAddress7 = 3;
inline constexpr std::size_t kPacketSubLow = 4;
inline constexpr std::size_t kPacketSubHigh = 5;

// Status bytes the firmware sends.
inline constexpr std::uint8_t kStatusOk = 0;
inline constexpr std::uint8_t kStatusNoAcknowledge = 5;
// A command packet of the wrong size, an unknown command code, a data length beyond the
// firmware's buffer or a data phase that is not whole groups of an interleaved write. A code
// of the bridge's error table ("USB command error"), so a host shows a text that fits.
inline constexpr std::uint8_t kStatusCommandError = 11;

// Largest data phase the firmware buffers.
inline constexpr std::size_t kMaxDataLength = 1024;

// Command 14 answers one byte of bus state: bit 0 SCL high, bit 1 SDA high. Both lines are
// released (pulled high) between transactions, so the emulated bus always reports 0x03.
inline constexpr std::uint8_t kBusStateSclHigh = 0x01;
inline constexpr std::uint8_t kBusStateSdaHigh = 0x02;
inline constexpr std::uint8_t kBusStateIdle = kBusStateSclHigh | kBusStateSdaHigh;

}  // namespace t9l53::emu
