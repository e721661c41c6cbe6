// Where a user keeps settings.cfg on Windows: the roaming application data folder, the twin of
// the XDG configuration folder, so a window started from the Start menu finds it.
#include <cctype>
#include <cstdlib>

#include "settings_location.h"

namespace t9l53 {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// A drive's folder ("C:\Users\...") or a share ("\\server\..."); a relative or drive-relative
// value would name a different file for every working folder.
bool IsAbsoluteFolder(const char* value) {
    if (value == nullptr) {
        return false;
    }
    const bool drive = std::isalpha(static_cast<unsigned char>(value[0])) != 0 && value[1] == ':' &&
                       IsSeparator(value[2]);
    return drive || (IsSeparator(value[0]) && IsSeparator(value[1]));
}

}  // namespace

std::string UserSettingsPath() {
    const char* appData = std::getenv("APPDATA");
    if (!IsAbsoluteFolder(appData)) {
        return {};
    }
    std::string folder = appData;
    while (folder.size() > 3 && IsSeparator(folder.back())) {
        folder.pop_back();
    }
    // A drive's root (E:\) keeps its one separator.
    return folder + (IsSeparator(folder.back()) ? "" : "\\") + "t9l53\\settings.cfg";
}

}  // namespace t9l53
