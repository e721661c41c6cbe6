// One camera transaction as every adapter back-end receives it.
#pragma once

#include <array>
#include <cstdint>

#include "camera_link.h"
#include "link_settings.h"

namespace t9l53 {

enum class TransferDirection { Read, Write };

struct CameraTransfer {
    TransferDirection direction;
    std::uint16_t subAddress;
    std::uint8_t subAddressWidth;  // 1 or 2 bytes on the bus, high byte first
    std::uint8_t* data;            // read: filled; write: sent after the sub-address
    std::uint16_t length;          // 1 or 16

    bool IsRead() const { return direction == TransferDirection::Read; }
    // The sub-address as sent: its low byte alone for width 1.
    std::array<std::uint8_t, 2> SubAddressBytes() const {
        if (subAddressWidth == 1) {
            return {static_cast<std::uint8_t>(subAddress & 0xFF), 0};
        }
        return {static_cast<std::uint8_t>(subAddress >> 8),
                static_cast<std::uint8_t>(subAddress & 0xFF)};
    }
};

// The longest write: a two-byte sub-address and a 16-byte EEPROM chunk.
inline constexpr std::size_t kMaxWriteBytes = 2 + 16;

// The sub-address followed by the data, as one buffer. Returns the byte count.
inline std::size_t JoinSubAddressAndData(const CameraTransfer& transfer,
                                         std::array<std::uint8_t, kMaxWriteBytes>& bytes) {
    const auto subAddress = transfer.SubAddressBytes();
    std::size_t count = 0;
    for (std::size_t i = 0; i < transfer.subAddressWidth; ++i) {
        bytes[count++] = subAddress[i];
    }
    for (std::size_t i = 0; i < transfer.length && count < bytes.size(); ++i) {
        bytes[count++] = transfer.data[i];
    }
    return count;
}

// The 7-bit address the FT4222 and i2capi32 calls take.
inline std::uint8_t SevenBitAddress(std::uint8_t device) {
    return device >> 1;
}

}  // namespace t9l53
