#include "link_session.h"

#include <filesystem>
#include <system_error>

#include "camera_link.h"
#include "settings_location.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

// Anything at all at `path`, a dangling link included.
bool SomethingAt(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace

int ConnectForTool(Camera& camera, const std::optional<std::string>& settingsPath) {
    const std::string path = settingsPath ? *settingsPath : SettingsPathToRead();
    const ConnectResult result = camera.Connect(nullptr, path.c_str());
    NoteCauseSaid(result.cause);
    switch (result.outcome) {
        case ConnectOutcome::Connected:
            return kExitSuccess;
        case ConnectOutcome::SettingsUnreadable:
            // Only a missing settings.cfg means the defaults; one that is there but cannot be
            // read (a folder, a FIFO, a huge file, a dangling link) would have the tool write
            // with settings nobody chose.
            return settingsPath || SomethingAt(path) ? kExitBadInput : kExitSuccess;
        case ConnectOutcome::AdapterNotConnected:
            break;
    }
    return kExitCameraFailed;
}

}  // namespace t9l53
