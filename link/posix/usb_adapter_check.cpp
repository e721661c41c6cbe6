#include "usb_adapter_check.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace t9l53 {
namespace {

constexpr const char* kMakersUsbId = "1209:0001";

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The device node of a sysfs USB device ("/dev/bus/usb/003/007"), or "" when it has none.
std::string NodeOf(const std::filesystem::path& device, const std::string& devRoot) {
    const std::string bus = FirstLine(device / "busnum");
    const std::string number = FirstLine(device / "devnum");
    if (bus.empty() || number.empty()) {
        return {};
    }
    char node[64];
    std::snprintf(node, sizeof node, "/%03d/%03d", std::atoi(bus.c_str()),
                  std::atoi(number.c_str()));
    return devRoot + node;
}

}  // namespace

std::string WantedAdapterUsbId() {
    const char* wanted = std::getenv("BUSBRIDGE_USB_ID");
    return wanted != nullptr && *wanted != '\0' ? std::string(wanted) : kMakersUsbId;
}

bool MayOpenNode(const std::string& node) {
    // Only a refusal counts: a node that cannot be checked otherwise is left to the claim.
    return ::access(node.c_str(), R_OK | W_OK) == 0 || (errno != EACCES && errno != EPERM);
}

AccessCause DiagnoseUsbAdapter(const std::string& usbId, const std::string& sysfsDevices,
                               const std::string& devRoot,
                               bool (*mayOpen)(const std::string& node)) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(sysfsDevices, error)) {
        const std::string id =
            FirstLine(entry.path() / "idVendor") + ":" + FirstLine(entry.path() / "idProduct");
        if (id != usbId) {
            continue;
        }
        const std::string node = NodeOf(entry.path(), devRoot);
        if (!node.empty() && !mayOpen(node)) {
            return {CauseKind::AccessDenied,
                    "no permission to open " + node + " (USB " + usbId +
                        "); install the udev rule 70-t9l53.rules from the t9l53 package, then "
                        "unplug the adapter and plug it in again"};
        }
        // The cause's row adds the next step.
        return {CauseKind::AdapterBusy,
                "the adapter (USB " + usbId + ") is in use by another program"};
    }
    return {CauseKind::AdapterMissing, "no USB device " + usbId + " is connected"};
}

}  // namespace t9l53
