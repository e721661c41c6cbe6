#include <cstdio>
#include <string>
#include <vector>

#include "adapter_backends.h"
#include "link_state.h"
#include "number_arguments.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// The kinds that can scan, as `name(row)` gives each: "A or B", "A, B or C".
template <typename Name>
std::string ScanningKinds(Name name) {
    std::vector<std::string> names;
    for (const AdapterBackEnd& row : AdapterBackEnds()) {
        if (row.scan != nullptr) {
            names.push_back(name(row));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ");
        text += names[i];
    }
    return text;
}

// Scans the bus with the adapter's own probe (on a Linux I2C bus, as i2cdetect does) and prints
// the 8-bit address of every device that answered, one a line; addresses a kernel driver holds
// are named on standard error, as i2cdetect shows them as "UU".
int ScanBus(LinkState& link) {
    if (link.BackEnd().scan == nullptr) {
        return ReportBadInput(
            "scan needs " + ScanningKinds([](const AdapterBackEnd& row) {
                return std::string(row.described) + " (dongle = " + std::string(row.keyword) + ")";
            }) +
            "; the settings name the " + std::string(DongleDisplayName(link.Settings().dongle)));
    }
    BusScanResult result;
    const AccessStatus status = link.Scan(result);
    if (status != kAccessOk) {
        return ReportCameraFailure(result.failedStep, status, result.reason);
    }
    for (std::uint8_t address : result.busy) {
        Report(HexByte(address) + " is in use by a kernel driver (not probed)");
    }
    if (result.answered.empty()) {
        Report("no device answered on the bus");
    }
    std::string addresses;
    for (std::uint8_t address : result.answered) {
        addresses += HexByte(address) + "\n";
    }
    std::fputs(addresses.c_str(), ResultStream());
    // Nothing answering is no success: a script must not go on as if the camera were there.
    return result.answered.empty() ? kExitCameraFailed : kExitSuccess;
}

}  // namespace

Subcommand AddScanCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand(
        "scan",
        "List the 8-bit addresses that answer on the bus (" +
            ScanningKinds([](const AdapterBackEnd& row) { return std::string(row.described); }) +
            ")");
    return {command, [](Camera& camera) { return ScanBus(camera.Link()); }};
}

}  // namespace t9l53
