// Where a user keeps settings.cfg on Linux: the XDG configuration folder.
#include <cstdlib>

#include "settings_location.h"

namespace t9l53 {
namespace {

// An environment folder as the base directory rules take it: set, non-empty and absolute.
const char* AbsoluteFolder(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

std::string UserSettingsPath() {
    if (const char* config = AbsoluteFolder("XDG_CONFIG_HOME")) {
        return std::string(config) + "/t9l53/settings.cfg";
    }
    if (const char* home = AbsoluteFolder("HOME")) {
        return std::string(home) + "/.config/t9l53/settings.cfg";
    }
    return {};
}

}  // namespace t9l53
