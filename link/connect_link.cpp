// The connection step and the end of the link.
#include <string>

#include "bus_log.h"
#include "camera_link.h"
#include "file_cause.h"
#include "ft4222_link.h"
#include "i2cbird_link.h"
#include "i2cdev_link.h"
#include "link_reset.h"
#include "link_settings.h"
#include "settings_location.h"

namespace t9l53 {
namespace {

constexpr const char* kMessageCaption = "message";
constexpr const char* kConnectionFailed = "Could not connect to I2C Dongle!";

LinkSettings& Settings() {
    static LinkSettings settings;
    return settings;
}

// `failure` holds the message to show; a kind with more to say adds its reason on a new line.
bool Connect(const LinkSettings& settings, std::string& failure) {
    switch (settings.dongle) {
        case I2CKESTRONEL:
            return true;  // every access opens the dongle itself
        case I2CBIRD:
            return OpenI2cBird(settings.device, settings.speed) != 0;
        case I2CFT4222:
            return ConnectFt4222(settings);
        case I2CDEV: {
            std::string reason;
            const bool connected = ConnectI2cDev(settings, reason);
            failure += "\n" + reason;
            return connected;
        }
        case I2CKESTRONEL_NG:
        default:
            return false;
    }
}

}  // namespace

const LinkSettings& CurrentLinkSettings() {
    return Settings();
}

int ConnectLinkWithSettings(MessageOwner owner, const char* path) {
    if (path == nullptr) {
        path = kSettingsPath;
    }
    if (std::string logError; !StartBusLogFromEnvironment(logError)) {
        ShowMessage(owner, logError, kMessageCaption);
    }
    const unsigned cause = ReadSettingsFile(path, Settings());
    if (cause != 0) {
        ShowMessage(owner, CantOpenFileText(path, cause), kMessageCaption);
        return -1;
    }
    if (std::string failure = kConnectionFailed; !Connect(Settings(), failure)) {
        ShowMessage(owner, failure, kMessageCaption);
    }
    return 0;
}

int ConnectLink(MessageOwner owner) {
    return ConnectLinkWithSettings(owner, SettingsPathToRead().c_str());
}

void CloseLink() {
    const LinkSettings& settings = Settings();
    if (settings.dongle == I2CBIRD) {
        CloseI2cBird();
    } else if (settings.dongle == I2CFT4222) {
        CloseFt4222(settings);
    } else if (settings.dongle == I2CDEV) {
        CloseI2cDev();
    }
}

void ResetLink() {
    Settings() = LinkSettings{};
    ResetI2cBird();
    ResetFt4222();
    ResetI2cDev();
    StopBusLog();
}

}  // namespace t9l53
