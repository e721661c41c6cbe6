#include "tool_messages.h"

#include <cstdio>
#include <optional>
#include <string>

#include "progress_bar.h"
#include "seams.h"

namespace t9l53 {

void Report(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    EndProgressLine();
    std::fprintf(stderr, "t9l53ctl: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

int ReportCameraFailure(std::string_view what, AccessStatus status, std::string_view detail) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(status));
    // An access that gave up waiting for another program says so.
    const std::optional<long> holder = AdapterBusyHolder();
    const std::string cause =
        detail.empty() && holder ? AdapterInUseText(*holder) : std::string(detail);
    Report(std::string(what) + " failed " + hex + (cause.empty() ? "" : ": ") + cause);
    return kExitCameraFailed;
}

int ReportBadInput(std::string_view text) {
    Report(text);
    return kExitBadInput;
}

void InstallMessagePrinter() {
    SetMessageFunction(
        [](MessageOwner, const std::string& text, const std::string&) { Report(text); });
}

}  // namespace t9l53
