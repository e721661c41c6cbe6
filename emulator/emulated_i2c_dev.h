// The camera on an emulated Linux I2C bus (/dev/i2c-N through i2c-dev), attached to this
// process and its children instead of the USB adapter:
//
//     t9l53::emu::I2cDevOptions options;                    // bus 3, camera at 0x70
//     options.bus.nackPrefixes = {{0x31, 0x0A}};            // faults as in BusOptions
//     auto bus = t9l53::emu::EmulatedI2cDev::Start(options, error);
//     ... open("/dev/i2c-3"), I2C_FUNCS, I2C_RDWR now reach the camera ...
//
// Like EmulatedAdapter it creates a umockdev testbed in this process (children inherit
// UMOCKDEV_DIR) and serves the node's ioctls on umockdev's thread; the program that opens the
// node must run under umockdev's preload. One emulated transport at a time per process, except
// that more buses, each with its own camera, join a running one:
//
//     options.busNumber = 4;
//     auto second = t9l53::emu::EmulatedI2cDev::Start(options, error, bus.get());
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cable.h"
#include "camera_state.h"
#include "i2c_bus.h"

namespace t9l53::emu {

struct I2cDevOptions {
    BusOptions bus;          // camera address, faults, trace sink
    unsigned busNumber = 3;  // the node is /dev/i2c-<busNumber>
    std::string stateDir;    // where the camera keeps what survives; empty: factory, in memory
    std::optional<SerialNumber> serial;  // the camera's own; none: the factory's or the folder's
    // Faults of the bus itself: an SMBus-only controller (I2C_FUNCS without I2C_FUNC_I2C), and
    // a node without access rights for anyone (mode 0000: refused to every user who lacks the
    // privilege to override file permissions).
    bool plainI2c = true;
    bool noAccess = false;
    CableOptions cable;
};

class EmulatedI2cDev {
  public:
    // Nothing when the testbed or the state folder cannot be set up; the reason in `error`. With
    // `beside`, the bus joins that one's testbed instead of a new one.
    static std::unique_ptr<EmulatedI2cDev> Start(const I2cDevOptions& options, std::string& error,
                                                 const EmulatedI2cDev* beside = nullptr);
    ~EmulatedI2cDev();
    EmulatedI2cDev(const EmulatedI2cDev&) = delete;
    EmulatedI2cDev& operator=(const EmulatedI2cDev&) = delete;

    // Runs `action` on the bus (and its camera) while no ioctl is being served.
    void WithBus(const std::function<void(I2cBus&)>& action);
    std::uint8_t CameraRegister(std::uint8_t number);
    // The node as the program names it ("/dev/i2c-3").
    const std::string& Node() const;

    // Takes the bus away as the kernel shows it (its node and sysfs entry go, every call on a
    // file opened before fails with ENODEV) and brings it back under the same number (files
    // opened before stay dead). Each returns when done.
    void Unplug();
    bool Replug(std::string& error);
    bool Plugged() const;

  private:
    struct Parts;
    explicit EmulatedI2cDev(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace t9l53::emu
