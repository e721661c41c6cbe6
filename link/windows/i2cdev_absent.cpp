// The kernel I2C buses of Linux (i2c-dev) do not exist on this platform: the kind is known,
// and says so instead of connecting.
#include "i2cdev_link.h"

namespace t9l53 {
namespace {

constexpr const char* kNotAvailable =
    "Linux I2C buses (i2c-dev) are not available on this platform.";

}  // namespace

bool ConnectI2cDev(LinkState&, std::string& reason) {
    reason = kNotAvailable;
    return false;
}

AccessStatus I2cDevAccess(LinkState&, const CameraTransfer&) {
    return kAccessFailed;
}

void CloseI2cDev(LinkState&) {}

int I2cDevDescriptor(LinkState&) {
    return -1;
}

AccessStatus ScanI2cDev(LinkState&, BusScanResult& result) {
    result.failedStep = "Scanning the bus";
    result.reason = kNotAvailable;
    return kAccessFailed;
}

}  // namespace t9l53
