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
    if (std::string logError; !busLog_.StartFromEnvironment(logError)) {
        ShowMessage(owner, logError, kMessageCaption);
    }
    const unsigned cause = ReadSettingsFile(path, settings_);
    if (cause != 0) {
        ConnectResult result{ConnectOutcome::SettingsUnreadable, CantOpenFileText(path, cause)};
        ShowMessage(owner, result.message, kMessageCaption);
        return result;
    }
    const AdapterBackEnd& backEnd = BackEnd();
    std::string reason;
    if (backEnd.connect != nullptr && backEnd.connect(*this, reason)) {
        return {};
    }
    // A kind with more to say adds its reason on a new line.
    ConnectResult result{ConnectOutcome::AdapterNotConnected, kConnectionFailed};
    if (!reason.empty()) {
        result.message += "\n" + reason;
    }
    ShowMessage(owner, result.message, kMessageCaption);
    return result;
}

void LinkState::Close() {
    if (const AdapterBackEnd& backEnd = BackEnd(); backEnd.close != nullptr) {
        backEnd.close(*this);
    }
}

ConnectResult ConnectLinkWithSettings(MessageOwner owner, const char* path) {
    return DefaultLinkState().Connect(owner, path);
}

ConnectResult ConnectLink(MessageOwner owner) {
    return DefaultLinkState().Connect(owner);
}

void CloseLink() {
    DefaultLinkState().Close();
}

}  // namespace t9l53
