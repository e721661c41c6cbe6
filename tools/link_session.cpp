#include "link_session.h"

#include "camera_link.h"
#include "tool_messages.h"

namespace t9l53 {

int ConnectForTool(Camera& camera, const std::optional<std::string>& settingsPath) {
    const ConnectResult result =
        camera.Connect(nullptr, settingsPath ? settingsPath->c_str() : nullptr);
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
