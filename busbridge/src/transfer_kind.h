// Which transfer kind each export's mode and sub-address width select; no value means the
// export performs no transfer and returns 0.
#pragma once

#include <cstdint>
#include <optional>

namespace busbridge {

using TransferKind = std::uint8_t;

inline constexpr TransferKind kPlain = 0;
inline constexpr TransferKind kSubAddress8 = 1;
inline constexpr TransferKind kInterleaved8 = 2;
inline constexpr TransferKind kSubAddress16 = 3;
inline constexpr TransferKind kInterleaved16 = 4;
inline constexpr TransferKind kPlainMode1 = 6;
inline constexpr TransferKind kSubAddress16Mode2 = 8;
inline constexpr TransferKind kPlainMode3 = 9;

// Send and Receive.
constexpr std::optional<TransferKind> PlainTransferKind(std::uint8_t mode) {
    switch (mode) {
        case 0:
            return kPlain;
        case 1:
            return kPlainMode1;
        case 3:
            return kPlainMode3;
        default:
            return std::nullopt;
    }
}

// SendSub and ReceiveSub.
constexpr std::optional<TransferKind> SubAddressTransferKind(std::uint8_t mode,
                                                             std::uint8_t width) {
    if (mode == 2) {
        return kSubAddress16Mode2;
    }
    if (mode == 0 && width == 1) {
        return kSubAddress8;
    }
    if (mode == 0 && width == 2) {
        return kSubAddress16;
    }
    return std::nullopt;
}

// SendSubInterLeaved and ReceiveSubInterLeaved.
constexpr TransferKind InterleavedTransferKind(std::uint8_t width) {
    return width == 2 ? kInterleaved16 : kInterleaved8;
}

}  // namespace busbridge
