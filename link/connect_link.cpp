// The connection step and the end of the link.
#include <string>

#include "adapter_backends.h"
#include "camera_link.h"
#include "file_cause.h"
#include "link_settings.h"
#include "link_state.h"
#include "settings_location.h"

namespace t9l53 {
namespace {

constexpr const char* kMessageCaption = "message";
constexpr const char* kConnectionFailed = "Could not connect to I2C Dongle!";

}  // namespace

ConnectResult LinkState::Connect(MessageOwner owner) {
    return Connect(owner, SettingsPathToRead().c_str());
}

ConnectResult LinkState::Connect(MessageOwner owner, const char* path) {
    if (path == nullptr) {
        path = kSettingsPath;
    }
    connectionCause_ = {};
    if (std::string logError; !busLog_.StartFromEnvironment(logError)) {
        ShowMessage(owner, logError, kMessageCaption);
    }
    const unsigned cause = ReadSettingsFile(path, settings_);
    if (cause != 0) {
        ConnectResult result{ConnectOutcome::SettingsUnreadable, CantOpenFileText(path, cause), {}};
        ShowMessage(owner, result.message, kMessageCaption);
        return result;
    }
    return OpenAdapter(owner);
}

ConnectResult LinkState::Connect(MessageOwner owner, const LinkSettings& settings) {
    connectionCause_ = {};
    if (std::string logError; !busLog_.StartFromEnvironment(logError)) {
        ShowMessage(owner, logError, kMessageCaption);
    }
    settings_ = settings;
    return OpenAdapter(owner);
}

ConnectResult LinkState::Reconnect() {
    Close();
    return OpenAdapter(nullptr, false);
}

ConnectResult LinkState::OpenAdapter(MessageOwner owner, bool showFailure) {
    const AdapterBackEnd& backEnd = BackEnd();
    std::string reason;
    unplugged_.reset();
    lastCause_ = {};
    lastStatus_ = kAccessOk;
    if (backEnd.connect == nullptr) {
        SetCause(CauseKind::NoTransport,
                 "the " + std::string(backEnd.displayName) + " has no transport to the camera");
    } else if (backEnd.connect(*this, reason)) {
        lastCause_ = {};
        lastStatus_ = kAccessOk;
        return {};
    }
    lastStatus_ = kAccessFailed;
    connectionCause_ = lastCause_;
    // The design's line first, then the cause in words, what the kind has to add, and what
    // happens now.
    ConnectResult result{ConnectOutcome::AdapterNotConnected, kConnectionFailed, {}};
    result.cause = LastCauseText();
    // A kind with more to say (the Linux I2C bus: which buses there are, the fix) says it in
    // place of the table's words.
    result.message += "\n" + (reason.empty() ? result.cause : reason);
    if (!consequence_.empty()) {
        result.message += "\n" + consequence_;
    }
    if (showFailure) {
        ShowMessage(owner, result.message, kMessageCaption);
    }
    return result;
}

void LinkState::SetConnectionConsequence(std::string text) {
    consequence_ = std::move(text);
}

void LinkState::Close() {
    connectionCause_ = {};
    unplugged_.reset();
    if (const AdapterBackEnd& backEnd = BackEnd(); backEnd.close != nullptr) {
        backEnd.close(*this);
    }
}

ConnectResult ConnectLinkWithSettings(MessageOwner owner, const char* path) {
    return DefaultLinkState().Connect(owner, path);
}

void SetConnectionConsequence(std::string text) {
    DefaultLinkState().SetConnectionConsequence(std::move(text));
}

ConnectResult ConnectLink(MessageOwner owner) {
    return DefaultLinkState().Connect(owner);
}

void CloseLink() {
    DefaultLinkState().Close();
}

}  // namespace t9l53
