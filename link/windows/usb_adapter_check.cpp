#include "usb_adapter_check.h"

#include <cstdlib>

namespace t9l53 {

std::string WantedAdapterUsbId() {
    const char* wanted = std::getenv("BUSBRIDGE_USB_ID");
    return wanted != nullptr && *wanted != '\0' ? std::string(wanted) : "1209:0001";
}

// Windows finds the adapter by its device interface class; what kept it away is not told apart.
bool MayOpenNode(const std::string&) {
    return true;
}

AccessCause DiagnoseUsbAdapter(const std::string& usbId, const std::string&, const std::string&,
                               bool (*)(const std::string&)) {
    return {CauseKind::AdapterMissing,
            "no USB device " + usbId + " is connected, or its WinUSB driver is not installed"};
}

}  // namespace t9l53
