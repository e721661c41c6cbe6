#include "adapter_watch.h"

#include <cstddef>
#include <cstdint>

#include "camera_startup.h"
#include "control_panel.h"
#include "link_state.h"
#include "parameter_reads.h"

namespace t9l53 {
namespace {

// The causes that mean the adapter (or the I2C bus) is not there: it may come back.
bool AdapterAway(CauseKind kind) {
    return kind == CauseKind::AdapterUnplugged || kind == CauseKind::AdapterMissing;
}

// What a look may meet that passes by itself: an adapter still going away (its entry not yet
// gone, so that it looks held though no program holds its lock). A time-out, or another program
// holding the adapter, would cost every look its whole wait: those end the looking.
bool LookAgainAfter(CauseKind kind, const LinkState& link) {
    return AdapterAway(kind) || (kind == CauseKind::AdapterBusy && !link.BusyHolder());
}

std::size_t ChangedRows(const ParameterRows& before, const ParameterRows& after) {
    std::size_t changed = 0;
    for (std::size_t row = 0; row < before.size(); ++row) {
        changed += before[row].value != after[row].value ? 1 : 0;
    }
    return changed;
}

}  // namespace

void AdapterWatch::AccessDone(AccessStatus status, const AccessCause& cause) {
    const LinkState& link = panel_.TheCamera().Link();
    if (status == kAccessOk) {
        answered_ = true;
        return;
    }
    if (looking_ || !AdapterAway(ResolvedCause(status, link.Settings().dongle, cause).kind)) {
        return;
    }
    // An adapter that answered before was unplugged; one that never did was not found.
    StartLooking(answered_ ? std::string(kAdapterUnpluggedLine) : panel_.Status().FailureText());
}

void AdapterWatch::ConnectionFailed(const AccessCause& cause) {
    if (!looking_ && AdapterAway(cause.kind)) {
        StartLooking(panel_.Status().FailureText());
    }
}

void AdapterWatch::StartLooking(std::string line) {
    looking_ = true;
    panel_.Status().AdapterLost(std::move(line));
    panel_.ShowLinkStatus();
    panel_.View().Repeat(kAdapterLookPeriodMs,
                         [this, alive = std::weak_ptr<const AdapterWatch*>(self_)] {
                             if (!alive.expired()) {
                                 Look();
                             }
                         });
}

void AdapterWatch::StopLooking() {
    looking_ = false;
    panel_.View().Repeat(0, {});
}

void AdapterWatch::Look() {
    // A look inside another action (its message box or pause) would run accesses in the middle
    // of that action's: it waits for the next period.
    if (!looking_ || panel_.InAction()) {
        return;
    }
    const ControlPanel::ActionScope action(panel_);
    LinkState& link = panel_.TheCamera().Link();
    if (link.Reconnect().outcome != ConnectOutcome::Connected) {
        return;
    }
    const ControlPanel::Busy busy(panel_.View());
    std::uint8_t probeValue = 0;
    if (const AccessStatus status = WaitForCamera(panel_.TheCamera(), probeValue);
        status != kAccessOk) {
        if (LookAgainAfter(ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind,
                           link)) {
            return;  // the maker's dongle is only found by an access
        }
        StopLooking();
        panel_.Status().AdapterBack("Adapter plugged in again, but the camera did not answer: " +
                                    link.LastCauseText());
        panel_.ShowLinkStatus();
        return;
    }
    StopLooking();
    panel_.Table().Store(FirmwareMajor, probeValue);
    Reread();
}

void AdapterWatch::Reread() {
    CameraParameterTable& table = panel_.Table();
    const ParameterRows before = table.Rows();
    const TableRead read = ReadAllParameters(panel_.TheCamera());
    if (!read.Succeeded() && looking_) {
        return;  // gone again during the read: the line says so, and the next look reads anew
    }
    // The refresh reads the serial number: the line is set after it, or that read would clear it.
    const std::size_t changed = ChangedRows(before, table.Rows());
    panel_.RefreshControls(RefreshMode::Reload);
    if (looking_) {
        return;
    }
    if (read.Succeeded()) {
        panel_.Status().TableReadCompleted();
        std::string line =
            "Adapter plugged in again: reconnected, and every control shows the "
            "camera's values";
        if (changed > 0) {
            line += " (" + std::to_string(changed) +
                    (changed == 1 ? " register differed" : " registers differed") +
                    " from what the window showed)";
        }
        panel_.Status().AdapterBack(std::move(line));
    } else {
        panel_.Status().AdapterBack({});
        panel_.Status().TableReadStopped(read.failedRow->registerNumber);
    }
    panel_.ShowLinkStatus();
}

}  // namespace t9l53
