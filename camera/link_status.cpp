#include "link_status.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "startup_messages.h"

namespace t9l53 {
namespace {

constexpr std::uint8_t kRegisterWriteHigh = 0x30;
constexpr std::uint8_t kRegisterReadHigh = 0x31;

std::string Hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

std::string Capitalised(std::string text) {
    if (!text.empty()) {
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }
    return text;
}

}  // namespace

void LinkStatus::AccessDone(const CameraTransfer& transfer, AccessStatus status,
                            const AccessCause& cause, const LinkSettings& settings) {
    unsaved_ = 0;
    stoppedSequence_.clear();
    answering_ = status == kAccessOk;
    if (answering_) {
        answeringText_ = "Camera " + Hex2(settings.device) + " on " + AdapterDisplayName(settings) +
                         ": answering";
        failureText_.clear();
    } else {
        failureText_ = FailedAccessText(transfer, status, cause, settings);
    }
    Update();
}

void LinkStatus::ConnectionFailed(const std::string& causeText) {
    answering_ = false;
    failureText_ = Capitalised(causeText);
    Update();
}

void LinkStatus::TableReadStopped(std::uint8_t registerNumber) {
    unreadFrom_ = registerNumber;
    Update();
}

void LinkStatus::TableReadCompleted() {
    unreadFrom_.reset();
    Update();
}

void LinkStatus::RegistersNotSaved(unsigned unread, bool fileKept) {
    unsaved_ = unread;
    unsavedFileKept_ = fileKept;
    Update();
}

void LinkStatus::SequenceStopped(std::string text) {
    stoppedSequence_ = std::move(text);
    Update();
}

void LinkStatus::AdapterLost(std::string text) {
    answering_ = false;
    lostText_ = std::move(text);
    Update();
}

void LinkStatus::AdapterBack(std::string text) {
    lostText_.clear();
    SequenceStopped(std::move(text));
}

void LinkStatus::Update() {
    if (!lostText_.empty()) {
        text_ = lostText_;
    } else if (!stoppedSequence_.empty()) {
        text_ = stoppedSequence_;
    } else if (unsaved_ > 0) {
        text_ = std::to_string(unsaved_) + (unsaved_ == 1 ? " register" : " registers") +
                " could not be read from the camera: " +
                (unsavedFileKept_ ? std::string("the file was not replaced and keeps its earlier "
                                                "contents")
                                  : std::string("the saved file holds FF for ") +
                                        (unsaved_ == 1 ? "it" : "them"));
    } else if (!failureText_.empty()) {
        text_ = failureText_;
    } else if (unreadFrom_) {
        text_ = "Registers from " + Hex2(*unreadFrom_) +
                " on were not read from the camera: they show the program's defaults";
    } else {
        text_ = answeringText_;
    }
}

std::string LinkStatus::FailedAccessText(const CameraTransfer& transfer, AccessStatus status,
                                         const AccessCause& cause,
                                         const LinkSettings& settings) const {
    if (IsAdapterCause(cause.kind)) {
        return Capitalised(CauseText(status, settings.dongle, cause, settings.device));
    }
    const std::string why =
        CauseSummary(status, settings.dongle, cause) + "; " +
        std::string(NextStep(ResolvedCause(status, settings.dongle, cause).kind, FrontEnd::Window));
    const auto bytes = transfer.SubAddressBytes();
    const bool registerAccess = transfer.subAddressWidth == 2 &&
                                (bytes[0] == kRegisterWriteHigh || bytes[0] == kRegisterReadHigh);
    if (!registerAccess) {
        return std::string("Last ") + (transfer.IsRead() ? "read" : "write") +
               " of the camera failed: " + why;
    }
    const std::string what = NamedRegister(table_, bytes[1]);
    if (transfer.IsRead()) {
        return "Last read of register " + what + " failed: " + why;
    }
    // Every step after a transfer's failure ends at "Read Registers", which also brings the
    // window back in step with the camera.
    return "Last write to register " + what + " failed: " + why +
           " to bring the window back in step (it may show values the camera does not have)";
}

}  // namespace t9l53
