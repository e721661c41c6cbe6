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

SettingsFileChoice ChooseSettingsFile(const std::optional<std::string>& named) {
    return {named, named ? *named : SettingsPathToRead()};
}

bool DefaultsServe(const SettingsFileChoice& choice) {
    return !choice.named && !SomethingAt(choice.path);
}

int ConnectForTool(Camera& camera, const std::optional<std::string>& settingsPath) {
    const SettingsFileChoice choice = ChooseSettingsFile(settingsPath);
    const ConnectResult result = camera.Connect(nullptr, choice.path.c_str());
    NoteCauseSaid(result.cause);
    switch (result.outcome) {
        case ConnectOutcome::Connected:
            return kExitSuccess;
        case ConnectOutcome::SettingsUnreadable:
            return DefaultsServe(choice) ? kExitSuccess : kExitBadInput;
        case ConnectOutcome::AdapterNotConnected:
            break;
    }
    // A connection that failed without a known cause failed on the adapter.
    const CauseKind kind = camera.Link().LastCause().kind;
    return kind == CauseKind::None ? kExitAdapterFailed : ExitStatusForCause(kind);
}

}  // namespace t9l53
