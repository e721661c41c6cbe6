// The bus scan on a Linux I2C bus, probing as i2cdetect does by default.
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "bus_log.h"
#include "i2cdev_link.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kFirstAddress = 0x08;
constexpr std::uint8_t kLastAddress = 0x77;

// Where i2cdetect reads instead of writing: a quick write can change the state of some
// EEPROMs and sensors that sit at these addresses.
bool ProbeByReading(std::uint8_t address) {
    return (address >= 0x30 && address <= 0x37) || (address >= 0x50 && address <= 0x5F);
}

int SmbusCall(int descriptor, std::uint8_t readWrite, std::uint32_t size, i2c_smbus_data* data) {
    i2c_smbus_ioctl_data call{readWrite, 0, size, data};
    return ::ioctl(descriptor, I2C_SMBUS, &call);
}

// One probe; true when the address acknowledged. Logged like a camera access.
bool Probe(BusLog& log, int descriptor, std::uint8_t address, bool read) {
    const auto device = static_cast<std::uint8_t>(address << 1);
    if (read) {
        i2c_smbus_data data{};
        const bool answered = SmbusCall(descriptor, I2C_SMBUS_READ, I2C_SMBUS_BYTE, &data) >= 0;
        log.Log(device, {}, true, std::span(&data.byte, 1), answered ? kAccessOk : kAccessFailed);
        return answered;
    }
    const bool answered = SmbusCall(descriptor, I2C_SMBUS_WRITE, I2C_SMBUS_QUICK, nullptr) >= 0;
    log.Log(device, {}, false, {}, answered ? kAccessOk : kAccessFailed);
    return answered;
}

}  // namespace

AccessStatus ScanI2cDev(LinkState& link, BusScanResult& result) {
    const LinkSettings& settings = link.Settings();
    const int descriptor = I2cDevDescriptor(link);
    const auto fail = [&result](std::string reason) {
        result.failedStep = "Scanning the bus";
        result.reason = std::move(reason);
        return kAccessFailed;
    };
    if (descriptor < 0) {
        return fail("the I2C bus " + settings.bus + " is not open");
    }
    unsigned long functions = 0;
    if (::ioctl(descriptor, I2C_FUNCS, &functions) != 0) {
        return fail(std::string("I2C_FUNCS: ") + std::strerror(errno));
    }
    const bool canRead = (functions & I2C_FUNC_SMBUS_READ_BYTE) != 0;
    const bool canQuick = (functions & I2C_FUNC_SMBUS_QUICK) != 0;
    if (!canRead && !canQuick) {
        return fail(settings.bus +
                    " offers neither SMBus quick write nor receive byte to probe with");
    }
    for (unsigned address = kFirstAddress; address <= kLastAddress; ++address) {
        const auto device = static_cast<std::uint8_t>(address << 1);
        if (::ioctl(descriptor, I2C_SLAVE, address) != 0) {
            if (errno != EBUSY) {
                return fail("I2C_SLAVE: " + std::string(std::strerror(errno)));
            }
            result.busy.push_back(device);
            continue;
        }
        const bool read =
            canRead && (ProbeByReading(static_cast<std::uint8_t>(address)) || !canQuick);
        if (Probe(link.Log(), descriptor, static_cast<std::uint8_t>(address), read)) {
            result.answered.push_back(device);
        }
    }
    return kAccessOk;
}

}  // namespace t9l53
