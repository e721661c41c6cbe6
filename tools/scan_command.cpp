#include <busbridge.h>

#include <cstdio>
#include <string>

#include "i2cdev_link.h"
#include "link_settings.h"
#include "number_arguments.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// The bridge's own text for its last error, for a message beside the status.
std::string BridgeErrorText() {
    char text[BUSBRIDGE_TEXT_BUFFER_SIZE] = {};
    ErrorString(0, text);
    return text;
}

void PrintAddresses(const std::string& addresses, bool any) {
    if (!any) {
        Report("no device answered on the bus");
    }
    std::fputs(addresses.c_str(), ResultStream());
}

// Probes a Linux I2C bus the way i2cdetect does; addresses a kernel driver holds are named on
// standard error, as i2cdetect shows them as "UU".
int ScanLinuxBus(const LinkSettings& settings) {
    I2cDevScanResult result;
    std::string reason;
    const AccessStatus status = ScanI2cDev(settings, result, reason);
    if (status != kAccessOk) {
        return ReportCameraFailure("Scanning the bus", status, reason);
    }
    for (std::uint8_t address : result.busy) {
        Report(HexByte(address) + " is in use by a kernel driver (not probed)");
    }
    std::string addresses;
    for (std::uint8_t address : result.answered) {
        addresses += HexByte(address) + "\n";
    }
    PrintAddresses(addresses, !result.answered.empty());
    return kExitSuccess;
}

// Scans the bus with the bridge's own probe (on a Linux I2C bus, as i2cdetect does) and prints
// the 8-bit address of every device that answered, one a line.
int ScanBus() {
    const LinkSettings& settings = CurrentLinkSettings();
    if (settings.dongle == I2CDEV) {
        return ScanLinuxBus(settings);
    }
    if (settings.dongle != I2CKESTRONEL) {
        return ReportBadInput(
            "scan needs the maker's dongle (dongle = I2CKESTRONEL) or a Linux I2C bus (dongle = "
            "I2CDEV); the settings name the " +
            std::string(DongleDisplayName(settings.dongle)));
    }
    const std::int32_t handle = IICInit(settings.device, settings.speed, 1000);
    if (handle == BUSBRIDGE_INVALID_HANDLE) {
        return ReportCameraFailure("Opening the adapter", handle, BridgeErrorText());
    }
    const auto bridge = static_cast<BusBridgeHandle>(handle);
    std::uint8_t found = 0;
    const BusBridgeStatus status = BusScan(bridge, &found);
    std::string addresses;
    for (std::uint8_t index = 0; status == 0 && index < found; ++index) {
        std::uint8_t address = 0;
        if (GetDeviceAddress(bridge, index, &address) == 0) {
            addresses += HexByte(address) + "\n";
        }
    }
    IICClose(bridge);
    if (status != 0) {
        return ReportCameraFailure("Scanning the bus", status, BridgeErrorText());
    }
    PrintAddresses(addresses, found != 0);
    return kExitSuccess;
}

}  // namespace

Subcommand AddScanCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "scan",
        "List the 8-bit addresses that answer on the bus (the maker's dongle or a Linux I2C "
        "bus)");
    return {command, [] { return ScanBus(); }};
}

}  // namespace t9l53
