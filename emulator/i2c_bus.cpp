#include "i2c_bus.h"

#include <algorithm>
#include <string>

#include "hex_bytes.h"

namespace t9l53::emu {

namespace {

constexpr std::uint8_t kUndrivenByte = 0xFF;

bool StartsWith(std::span<const std::uint8_t> bytes, const std::vector<std::uint8_t>& prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

bool StartsWithAny(std::span<const std::uint8_t> bytes,
                   const std::vector<std::vector<std::uint8_t>>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [bytes](const auto& prefix) { return StartsWith(bytes, prefix); });
}

}  // namespace

I2cBus::I2cBus(BusOptions options, CameraModel camera)
    : options_(std::move(options)), camera_(std::move(camera)) {}

bool I2cBus::Begin() {
    ++transactions_;
    if (options_.startDelay && !answersFrom_) {
        answersFrom_ = std::chrono::steady_clock::now() + *options_.startDelay;
    }
    if (options_.cameraRestartAt == transactions_) {
        camera_.PowerCycle();
    }
    return !options_.beforeTransaction || options_.beforeTransaction(transactions_);
}

bool I2cBus::CameraTakes(std::uint8_t address, std::span<const std::uint8_t> written) {
    if (options_.silent || (address & 0xFE) != (options_.cameraAddress & 0xFE) ||
        (answersFrom_ && std::chrono::steady_clock::now() < *answersFrom_)) {
        return false;
    }
    ++cameraTransactions_;
    if (options_.nackAfter && cameraTransactions_ > *options_.nackAfter) {
        return false;
    }
    return !StartsWithAny(written, options_.nackPrefixes);
}

bool I2cBus::Write(std::uint8_t address, std::span<const std::uint8_t> bytes) {
    // An ignored write is acknowledged as any other and then kept nowhere; the write of no bytes
    // (what a probe sends) reaches the camera, which changes nothing for it.
    if (!Begin()) {
        return false;
    }
    const bool ignored = StartsWithAny(bytes, options_.ignorePrefixes);
    const bool acknowledged = CameraTakes(address, bytes) &&
                              camera_.Write(ignored ? std::span<const std::uint8_t>() : bytes);
    TraceLine('W', address, bytes, {}, false, acknowledged);
    return acknowledged;
}

bool I2cBus::WriteRead(std::uint8_t address, std::span<const std::uint8_t> written,
                       std::span<std::uint8_t> read) {
    if (!Begin()) {
        std::fill(read.begin(), read.end(), kUndrivenByte);
        return false;
    }
    const bool acknowledged = CameraTakes(address, written) && camera_.WriteRead(written, read);
    if (!acknowledged) {
        std::fill(read.begin(), read.end(), kUndrivenByte);
    }
    TraceLine('R', address, written, read, true, acknowledged);
    return acknowledged;
}

void I2cBus::TraceLine(char kind, std::uint8_t address, std::span<const std::uint8_t> written,
                       std::span<const std::uint8_t> read, bool hasReadPhase, bool acknowledged) {
    if (!options_.trace) {
        return;
    }
    const std::uint8_t device = address & 0xFE;
    std::string line(1, kind);
    line += ' ';
    line += FormatHexBytes(std::span(&device, 1));
    if (!written.empty()) {
        line += ' ';
        line += FormatHexBytes(written);
    }
    if (hasReadPhase) {
        line += " :";
        if (acknowledged && !read.empty()) {
            line += ' ';
            line += FormatHexBytes(read);
        }
    }
    if (!acknowledged) {
        line += " NACK";
    }
    options_.trace->Line(line);
}

}  // namespace t9l53::emu
