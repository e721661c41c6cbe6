#include "link_session.h"

#include "camera_link.h"
#include "tool_messages.h"

namespace t9l53 {

int ConnectForTool(const std::optional<std::string>& settingsPath) {
    const ConnectResult result = settingsPath
                                     ? ConnectLinkWithSettings(nullptr, settingsPath->c_str())
                                     : ConnectLink(nullptr);
    switch (result.outcome) {
        case ConnectOutcome::Connected:
            return kExitSuccess;
        case ConnectOutcome::SettingsUnreadable:
            return settingsPath ? kExitBadInput : kExitSuccess;
        case ConnectOutcome::AdapterNotConnected:
            break;
    }
    return kExitCameraFailed;
}

}  // namespace t9l53
