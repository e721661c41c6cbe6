// The FT4222's I2C transfers: each step's controller status is watched, the bus is recovered
// when a step goes wrong, and the whole transaction is repeated up to the attempt limit.
#pragma once

#include <cstdint>

#include "ftdi_functions.h"

namespace t9l53 {

inline constexpr std::uint16_t kFt4222AttemptLimit = 100;
inline constexpr std::int16_t kFt4222PollBudget = 10;

// The adapter a transfer runs on.
struct Ft4222Port {
    const FtdiFunctions* ftdi = nullptr;
    FtHandle handle = nullptr;
    std::uint16_t address = 0;  // 7-bit form
    bool absent = false;        // no adapter: the transfers make no call and return 0
    std::uint16_t attemptLimit = kFt4222AttemptLimit;
    // Receives the status of the first call that found the adapter gone (IsFtDeviceGone: a
    // pulled cable); from then on the transfer calls nothing and fails. Starts at 0; may be null.
    FtStatus* gone = nullptr;
};

// Sends `writeBytes` (the sub-address), then reads `readCount` bytes after a repeated START.
// Returns 0, -1, or the number of requested bytes the final read did not deliver.
std::int16_t Ft4222Read(const Ft4222Port& port, const std::uint8_t* writeBytes,
                        std::uint16_t writeCount, std::uint8_t* readBuffer,
                        std::uint16_t readCount);
// One complete write, START to STOP. Returns 0 or -1.
std::int16_t Ft4222Write(const Ft4222Port& port, const std::uint8_t* bytes, std::uint16_t count);
// Resets the controller, clocks one byte out of the camera to free the bus, resets again. The
// results are ignored, except that an adapter found gone is not called again.
void RecoverBus(const Ft4222Port& port);

}  // namespace t9l53
