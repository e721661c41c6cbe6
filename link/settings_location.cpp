#include "settings_location.h"

#include "link_settings.h"
#include "platform.h"

namespace t9l53 {
namespace {

// Only "no such entry" counts as absent; any other failure leaves the file to the reader,
// which reports its cause.
bool Absent(const std::string& path) {
    return NothingAt(path.c_str());
}

}  // namespace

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
