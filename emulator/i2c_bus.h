// The camera's I2C bus, in process and without USB: the core of the emulator.
//
// Use it where a transport of your own meets the bus (the adapter firmware below the USB
// pipes, fake FT4222 or i2capi32 libraries in tests):
//
//     t9l53::emu::BusOptions options;                   // camera at 0x70, no faults
//     options.trace = std::make_shared<t9l53::emu::MemoryTrace>();
//     t9l53::emu::I2cBus bus(options);                  // factory camera, nothing persisted
//     std::uint8_t write[] = {0x30, 0x1F, 0x80};
//     bool ack = bus.Write(0x70, write);                // "W 70 30 1F 80"
//     std::uint8_t sub[] = {0x31, 0x1F}, value = 0;
//     ack = bus.WriteRead(0x70, sub, {&value, 1});      // "R 70 31 1F : 80"
//
// Device addresses are 8-bit (write) form; bit 0 is ignored. Only the camera answers, at
// `cameraAddress`; every other address gets no acknowledge. Faults (the same as
// t9l53-emulate's options): `silent` (nothing answers), `nackPrefixes` (the camera does not
// acknowledge a transaction whose written bytes begin with one of these), `nackAfter` (the
// camera acknowledges that many transactions addressed to it, then none), `ignorePrefixes` (the
// camera acknowledges a write whose bytes begin with one of these and keeps nothing of it: a
// write that does not stick). A transaction that is not acknowledged reads 0xFF bytes and
// changes nothing.
//
// Each transaction writes one trace line: "W 70 30 1F 80", "R 70 31 00 : 80", "R 70 : 80",
// with " NACK" at the end when not acknowledged (then no bytes after the colon).
//
// Not thread-safe: callers on several threads hold one lock around each transaction.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "camera_model.h"
#include "trace_sink.h"

namespace t9l53::emu {

inline constexpr std::uint8_t kDefaultCameraAddress = 0x70;

struct BusOptions {
    std::uint8_t cameraAddress = kDefaultCameraAddress;
    bool silent = false;
    std::vector<std::vector<std::uint8_t>> nackPrefixes;
    std::optional<std::uint64_t> nackAfter;
    std::vector<std::vector<std::uint8_t>> ignorePrefixes;
    // A camera still powering up: it acknowledges nothing for this long from the first
    // transaction on (wall time, the one fault that is not counted: a program's wait for the
    // camera is measured so too). From the first transaction rather than the emulator's start,
    // so that a slow start of the program under test never eats the delay.
    std::optional<std::chrono::milliseconds> startDelay;
    std::shared_ptr<TraceSink> trace;  // none: no trace
    // The camera is power-cycled just before this transaction (counted from 1, every
    // transaction on the bus): from it on, the registers are the stored settings.
    std::optional<std::uint64_t> cameraRestartAt;
    // Asked before each transaction with its number (from 1); false: the transport is gone (a
    // cable pulled), the transaction never reaches the bus and leaves no trace line.
    std::function<bool(std::uint64_t number)> beforeTransaction;
};

class I2cBus {
  public:
    explicit I2cBus(BusOptions options = {}, CameraModel camera = CameraModel());

    bool Write(std::uint8_t address, std::span<const std::uint8_t> bytes);
    bool WriteRead(std::uint8_t address, std::span<const std::uint8_t> written,
                   std::span<std::uint8_t> read);
    bool Read(std::uint8_t address, std::span<std::uint8_t> read) {
        return WriteRead(address, {}, read);
    }

    CameraModel& Camera() { return camera_; }
    const CameraModel& Camera() const { return camera_; }
    const BusOptions& Options() const { return options_; }
    // Transactions addressed to the camera so far (acknowledged or not).
    std::uint64_t CameraTransactions() const { return cameraTransactions_; }

  private:
    // Counts the transaction, power-cycles the camera at its moment; false when the transport
    // is gone.
    bool Begin();
    // Whether the camera is asked at all: right address, no fault in the way. Counts it.
    bool CameraTakes(std::uint8_t address, std::span<const std::uint8_t> written);
    void TraceLine(char kind, std::uint8_t address, std::span<const std::uint8_t> written,
                   std::span<const std::uint8_t> read, bool hasReadPhase, bool acknowledged);

    BusOptions options_;
    CameraModel camera_;
    std::uint64_t cameraTransactions_ = 0;
    std::uint64_t transactions_ = 0;
    std::optional<std::chrono::steady_clock::time_point> answersFrom_;
};

}  // namespace t9l53::emu
