#include "link_session.h"

#include "camera_link.h"
#include "seams.h"
#include "tool_messages.h"

namespace t9l53 {

int ConnectForTool(const std::optional<std::string>& settingsPath) {
    // The link reports a failed connection only as a message, so count them.
    int messages = 0;
    const MessageFunction previous =
        SetMessageFunction([&messages](MessageOwner, const std::string& text, const std::string&) {
            ++messages;
            Report(text);
        });
    const int result = settingsPath ? ConnectLinkWithSettings(nullptr, settingsPath->c_str())
                                    : ConnectLink(nullptr);
    SetMessageFunction(previous);
    if (result != 0) {
        return settingsPath ? kExitBadInput : kExitSuccess;
    }
    return messages == 0 ? kExitSuccess : kExitCameraFailed;
}

}  // namespace t9l53
