#include "tool_messages.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "access_cause.h"
#include "link_state.h"
#include "progress_bar.h"
#include "seams.h"

namespace t9l53 {

namespace {

// The cause said last: a run that fails several times for one reason says it once.
std::string& CauseSaid() {
    static std::string said;
    return said;
}

}  // namespace

void Report(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    EndProgressLine();
    std::fprintf(stderr, "t9l53ctl: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(stderr);
}

void ReportCause(const std::string& cause) {
    if (cause.empty() || cause == CauseSaid()) {
        return;
    }
    CauseSaid() = cause;
    Report(cause);
}

void NoteCauseSaid(const std::string& cause) {
    CauseSaid() = cause;
}

int ReportCameraFailure(std::string_view what, AccessStatus status, std::string_view detail) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(status));
    // An access that gave up waiting for another program says so; any other failure gets the
    // link's cause.
    const std::optional<long> holder = AdapterBusyHolder();
    const std::string cause = detail.empty() && holder
                                  ? WithNextStep(AdapterInUseText(*holder), CauseKind::AdapterBusy)
                                  : std::string(detail);
    Report(std::string(what) + " failed " + hex + (cause.empty() ? "" : ": ") + cause);
    if (status != kAccessOk && !holder) {
        ReportCause(LastLinkCauseText());
    }
    return ExitStatusForAccess(status);
}

int ReportAdapterBusy(long holder) {
    Report(WithNextStep(AdapterInUseText(holder), CauseKind::AdapterBusy));
    return kExitAdapterBusy;
}

int ReportBadInput(std::string_view text) {
    Report(text);
    return kExitBadInput;
}

void InstallMessagePrinter() {
    SetMessageFunction([](MessageOwner, const std::string& text, const std::string&) {
        Report(text);
        // A message that carries the cause has said it.
        if (const std::string cause = LastLinkCauseText();
            !cause.empty() && text.find(cause) != std::string::npos) {
            NoteCauseSaid(cause);
        }
    });
}

}  // namespace t9l53
