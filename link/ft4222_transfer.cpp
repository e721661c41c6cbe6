// The transfers poll without pausing: the poll budget counts status queries, not time.
#include "ft4222_transfer.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kWritePhaseMask = 0x41;  // controller busy, bus busy
constexpr std::uint8_t kWritePhaseOver = 0x40;  // controller done, bus still held
constexpr std::uint8_t kErrorBit = 0x02;
constexpr std::uint8_t kCleanWrite = 0x20;  // idle and nothing else
constexpr std::uint8_t kIdleMask = 0x21;
constexpr std::uint8_t kIdle = 0x20;
constexpr std::uint8_t kReadProblemMask = 0x0F;  // busy, error, address or data not acknowledged
constexpr std::uint8_t kErrorAndBusyMask = 0x03;

// The status polls of one transfer call, shared by all its attempts.
class PollBudget {
  public:
    // Spends one poll; true when that was the last one, and the budget starts afresh.
    bool SpendAndRunOut() {
        if (--left_ > 0) {
            return false;
        }
        left_ = kFt4222PollBudget;
        return true;
    }

  private:
    std::int16_t left_ = kFt4222PollBudget;
};

// Whether the adapter has been found gone during this transfer.
bool Gone(const Ft4222Port& port) {
    return port.gone != nullptr && *port.gone != 0;
}

// Whether a call failed; the first status that says the adapter is gone is kept.
bool Failed(const Ft4222Port& port, FtStatus status) {
    if (IsFtDeviceGone(status) && port.gone != nullptr && *port.gone == 0) {
        *port.gone = status;
    }
    return status != 0;
}

bool QueryStatus(const Ft4222Port& port, std::uint8_t& controllerStatus) {
    return !Failed(port, port.ftdi->FT4222_I2CMaster_GetStatus(port.handle, &controllerStatus));
}

enum class Attempt { Finished, TryAgain };

// Polls until the write phase of a read is over. Returns the status the attempt goes on with.
std::int16_t AwaitWritePhase(const Ft4222Port& port, PollBudget& budget) {
    std::int16_t status = -1;
    bool polling = true;
    while (polling) {
        std::uint8_t controllerStatus = 0;
        if (!QueryStatus(port, controllerStatus)) {
            status = -1;
            if (!Gone(port)) {
                RecoverBus(port);
            }
        } else if ((controllerStatus & kWritePhaseMask) == kWritePhaseOver) {
            polling = false;
            if ((controllerStatus & kErrorBit) != 0) {
                RecoverBus(port);
                status = -1;
            } else {
                status = 0;
            }
        }
        if (Gone(port)) {
            return -1;
        }
        if (budget.SpendAndRunOut()) {
            RecoverBus(port);
            return -1;
        }
    }
    return status;
}

Attempt ReadAttempt(const Ft4222Port& port, const std::uint8_t* writeBytes,
                    std::uint16_t writeCount, std::uint8_t* readBuffer, std::uint16_t readCount,
                    PollBudget& budget, std::int16_t& status) {
    std::uint16_t transferred = 0;
    // The library takes the buffer as writable but only sends from it.
    if (Failed(port, port.ftdi->FT4222_I2CMaster_WriteEx(
                         port.handle, port.address, kFt4222StartNoStop,
                         const_cast<std::uint8_t*>(writeBytes), writeCount, &transferred))) {
        status = -1;
        return Attempt::TryAgain;
    }
    status = AwaitWritePhase(port, budget);
    if (status != 0) {
        return Attempt::TryAgain;
    }
    std::uint16_t received = 0;
    if (Failed(port, port.ftdi->FT4222_I2CMaster_ReadEx(port.handle, port.address,
                                                        kFt4222RepeatedStartAndStop, readBuffer,
                                                        readCount, &received))) {
        status = -1;
        return Attempt::TryAgain;
    }
    std::uint8_t controllerStatus = 0;
    if (!QueryStatus(port, controllerStatus)) {
        status = -1;
        return Attempt::TryAgain;
    }
    if ((controllerStatus & kReadProblemMask) == 0) {
        status = static_cast<std::int16_t>(int{readCount} - int{received});
        return Attempt::Finished;
    }
    if ((controllerStatus & kErrorAndBusyMask) == kErrorBit) {
        Failed(port, port.ftdi->FT4222_I2CMaster_Reset(port.handle));
    }
    // Not acknowledged or still busy: nothing was read, whether or not another attempt follows.
    status = -1;
    return Attempt::TryAgain;
}

Attempt WriteAttempt(const Ft4222Port& port, const std::uint8_t* bytes, std::uint16_t count,
                     PollBudget& budget, std::int16_t& status) {
    status = 0;
    std::uint16_t transferred = 0;
    if (Failed(port, port.ftdi->FT4222_I2CMaster_Write(port.handle, port.address,
                                                       const_cast<std::uint8_t*>(bytes), count,
                                                       &transferred))) {
        status = -1;
        return Attempt::TryAgain;
    }
    for (;;) {
        Attempt outcome = Attempt::TryAgain;
        bool polling = true;
        std::uint8_t controllerStatus = 0;
        if (!QueryStatus(port, controllerStatus)) {
            status = -1;
            if (Gone(port)) {
                return Attempt::TryAgain;
            }
        } else if (controllerStatus == kCleanWrite) {
            status = 0;
            polling = false;
            outcome = Attempt::Finished;
        } else if ((controllerStatus & kIdleMask) == kIdle) {
            status = -1;
            polling = false;
        }
        if (budget.SpendAndRunOut()) {
            status = -1;
            RecoverBus(port);
            return outcome;
        }
        if (!polling) {
            return outcome;
        }
    }
}

// An adapter found gone ends the transfer: another attempt would only meet it again.
template <typename RunAttempt>
std::int16_t RunAttempts(const Ft4222Port& given, std::int16_t status, RunAttempt runAttempt) {
    FtStatus gone = 0;
    Ft4222Port port = given;
    if (port.gone == nullptr) {
        port.gone = &gone;
    }
    PollBudget budget;
    for (std::uint16_t attempts = 0; attempts < port.attemptLimit; ++attempts) {
        if (runAttempt(port, budget, status) == Attempt::Finished) {
            break;
        }
        if (Gone(port)) {
            return -1;
        }
    }
    return status;
}

}  // namespace

void RecoverBus(const Ft4222Port& port) {
    std::uint8_t scratch = 0;
    std::uint16_t received = 0;
    const auto gone = [&](FtStatus status) {
        return Failed(port, status) && IsFtDeviceGone(status);
    };
    if (gone(port.ftdi->FT4222_I2CMaster_Reset(port.handle)) ||
        gone(port.ftdi->FT4222_I2CMaster_ReadEx(
            port.handle, port.address, kFt4222RepeatedStartAndStop, &scratch, 1, &received))) {
        return;
    }
    Failed(port, port.ftdi->FT4222_I2CMaster_Reset(port.handle));
}

std::int16_t Ft4222Read(const Ft4222Port& port, const std::uint8_t* writeBytes,
                        std::uint16_t writeCount, std::uint8_t* readBuffer,
                        std::uint16_t readCount) {
    if (port.absent) {
        return 0;
    }
    return RunAttempts(
        port, -1, [&](const Ft4222Port& used, PollBudget& budget, std::int16_t& status) {
            return ReadAttempt(used, writeBytes, writeCount, readBuffer, readCount, budget, status);
        });
}

std::int16_t Ft4222Write(const Ft4222Port& port, const std::uint8_t* bytes, std::uint16_t count) {
    if (port.absent) {
        return 0;
    }
    return RunAttempts(port, -1,
                       [&](const Ft4222Port& used, PollBudget& budget, std::int16_t& status) {
                           return WriteAttempt(used, bytes, count, budget, status);
                       });
}

}  // namespace t9l53
