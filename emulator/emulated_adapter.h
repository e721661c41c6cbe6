// The emulated adapter with its camera, attached over USB to this process and its children.
//
//     t9l53::emu::AdapterOptions options;
//     options.bus.nackPrefixes = {{0x31, 0x0A}};            // faults as in BusOptions
//     options.lateStatusCommand = 2;                        // and the adapter's own
//     auto trace = std::make_shared<t9l53::emu::MemoryTrace>();
//     options.bus.trace = trace;
//     std::string error;
//     auto adapter = t9l53::emu::EmulatedAdapter::Start(options, error);
//     ASSERT_TRUE(adapter) << error;
//     ... libusb calls (directly or through the bridge) now find 1209:0001 ...
//     EXPECT_EQ(trace->Lines(), ...);
//     adapter.reset();                                       // the device is gone again
//
// Start() creates a umockdev testbed in this process (it sets UMOCKDEV_DIR, which child
// processes inherit) and, unless `noAdapter`, adds the adapter's device and serves its
// usbdevfs ioctls on a thread of its own. libusb only sees the testbed when the process that
// calls it runs under umockdev's preload (umockdev-wrapper, or LD_PRELOAD as
// t9l53_add_umockdev_gtest sets it); without the preload it sees the real system.
//
// One adapter at a time per process: a test case starts its own and destroys it at its end;
// any number may follow one another. Unplug() and Replug() pull the cable and plug it in again
// (or `cable` in the options does at a transaction); without the adapter (`noAdapter`) the
// cable starts pulled, so a Replug() brings the adapter in. Each access from the test thread
// (WithBus) holds the lock that serves the transfers, so it never meets a transaction half done.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adapter_protocol.h"
#include "cable.h"
#include "camera_state.h"
#include "i2c_bus.h"

namespace t9l53::emu {

struct AdapterOptions {
    BusOptions bus;          // camera address, faults, trace sink
    bool noAdapter = false;  // an empty USB bus
    std::string stateDir;    // where the camera keeps what survives; empty: factory, in memory
    std::optional<SerialNumber> serial;  // the camera's own; none: the factory's or the folder's
    // The adapter's node without access rights for anyone (mode 0000): refused to every user
    // who lacks the privilege to override file permissions. On --i2c-dev, each bus's node.
    bool noAccess = false;
    // Pipes (0x02, 0x04, 0x86, 0x88) whose transfers never complete, for tests of time-outs.
    std::vector<std::uint8_t> stuckPipes;
    // The command (counted from 1) whose status byte arrives only after the host gave up
    // waiting for it; 0 for none. For tests of the recovery after a time-out.
    std::uint64_t lateStatusCommand = 0;
    CableOptions cable;
};

struct AdapterStatistics {
    std::uint64_t submittedUrbs = 0;  // one per pipe transfer
    std::uint64_t reaps = 0;          // libusb's polls for completed transfers
    std::uint64_t emptyReaps = 0;
};

class EmulatedAdapter {
  public:
    // Nothing when the testbed or the state folder cannot be set up; the reason in `error`.
    static std::unique_ptr<EmulatedAdapter> Start(const AdapterOptions& options,
                                                  std::string& error);
    ~EmulatedAdapter();
    EmulatedAdapter(const EmulatedAdapter&) = delete;
    EmulatedAdapter& operator=(const EmulatedAdapter&) = delete;

    // Runs `action` on the bus (and its camera) while no USB transfer is being served.
    void WithBus(const std::function<void(I2cBus&)>& action);
    std::uint8_t CameraRegister(std::uint8_t number);
    AdapterStatistics Statistics() const;

    // Takes the adapter away as the kernel shows it: its node and sysfs entry go, the transfers
    // under way end with -ESHUTDOWN, every call on a handle opened before fails with ENODEV.
    void Unplug();
    // Brings it back as a new device: the next device number, the firmware just powered up
    // (nothing queued), the camera as it was. False with `error` when the testbed refuses.
    bool Replug(std::string& error);
    bool Plugged() const;
    // The node of the adapter plugged in now (or last).
    std::string DeviceNode() const;

  private:
    struct Parts;
    explicit EmulatedAdapter(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace t9l53::emu
