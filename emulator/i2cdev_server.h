// Answers the i2c-dev ioctls a program makes on the emulated /dev/i2c-N, as umockdev hands
// them over, by running the transfers on the emulated bus:
//   I2C_FUNCS   plain I2C, SMBus quick and byte (or, as a fault, no plain I2C);
//   I2C_RDWR    up to 42 messages as one combined transaction (write phases, then reads);
//   I2C_SLAVE, I2C_SLAVE_FORCE  the address of the SMBus calls of that open file;
//   I2C_SMBUS   quick write, send and receive byte (what i2cdetect probes with);
//   I2C_TIMEOUT, I2C_RETRIES  accepted.
// Anything else fails with ENOTTY; a transfer nobody acknowledges fails with ENXIO (write
// phase) as the kernel's bus drivers report it.
//
// Unplugged, every call fails with ENODEV; plugged in again, only the files opened since then
// work: a file opened before stays dead, as the kernel's i2c-dev answers after its adapter went.
#pragma once

#include <umockdev.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "i2c_bus.h"

namespace t9l53::emu {

class I2cDevServer {
  public:
    I2cDevServer(I2cBus& bus, std::mutex& lock, bool plainI2c);
    I2cDevServer(const I2cDevServer&) = delete;
    I2cDevServer& operator=(const I2cDevServer&) = delete;

    // Connects to the handler's "handle-ioctl" and "client-vanished" signals.
    void Attach(UMockdevIoctlBase* handler);
    // The bus went away, or came back. The caller holds the lock.
    void UnplugLocked() { plugged_ = false; }
    void PlugInLocked();

  private:
    static gboolean OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    static void OnConnected(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    static void OnVanished(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer self);
    // The result of the call and its errno.
    struct Outcome {
        int result;
        int error;
    };
    Outcome Handle(UMockdevIoctlClient* client);
    Outcome Serve(UMockdevIoctlClient* client);
    Outcome Functions(UMockdevIoctlData* arg) const;
    Outcome ReadWrite(UMockdevIoctlData* arg);
    Outcome Smbus(UMockdevIoctlClient* client, UMockdevIoctlData* arg);

    I2cBus& bus_;
    std::mutex& lock_;
    bool plainI2c_;
    std::map<UMockdevIoctlClient*, std::uint16_t> slaveAddresses_;  // 7-bit, per open file
    bool plugged_ = true;
    unsigned plugIn_ = 0;                                // counts the plug-ins after the first
    std::map<UMockdevIoctlClient*, unsigned> openedAt_;  // the plug-in each open file met
};

}  // namespace t9l53::emu
