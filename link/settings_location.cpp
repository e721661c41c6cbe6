#include "settings_location.h"

#include <cctype>
#include <cstdlib>

#include "link_settings.h"
#include "platform.h"

namespace t9l53 {
namespace {

// Only "no such entry" counts as absent; any other failure leaves the file to the reader,
// which reports its cause.
bool Absent(const std::string& path) {
    return NothingAt(path.c_str());
}

// An environment folder as the base directory rules take it: set, non-empty and absolute.
const char* AbsoluteFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    const bool absolute = (std::isalpha(static_cast<unsigned char>(value[0])) != 0 &&
                           value[1] == ':' && (value[2] == '\\' || value[2] == '/')) ||
                          (value[0] == '\\' && value[1] == '\\');
#else
    const bool absolute = value[0] == '/';
#endif
    return absolute ? value : nullptr;
}

}  // namespace

std::string UserSettingsPath() {
#ifdef _WIN32
    if (const char* appData = AbsoluteFolder("APPDATA")) {
        return std::string(appData) + "\\t9l53\\settings.cfg";
    }
#else
    if (const char* config = AbsoluteFolder("XDG_CONFIG_HOME")) {
        return std::string(config) + "/t9l53/settings.cfg";
    }
    if (const char* home = AbsoluteFolder("HOME")) {
        return std::string(home) + "/.config/t9l53/settings.cfg";
    }
#endif
    return {};
}

std::string SettingsPathToRead() {
    if (!Absent(kSettingsPath)) {
        return kSettingsPath;
    }
    const std::string user = UserSettingsPath();
    if (!user.empty() && !Absent(user)) {
        return user;
    }
    return kSettingsPath;
}

}  // namespace t9l53
