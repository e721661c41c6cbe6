// Where the Windows build looks for the user's settings file: %APPDATA%\t9l53\settings.cfg when
// APPDATA names an absolute folder, nothing otherwise.
#include <cstdlib>
#include <string>

#include "check.h"
#include "settings_location.h"

namespace {

void UserSettingsPathFromAppData() {
    struct Case {
        const char* appData;  // null: unset (an empty value unsets it on Windows)
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\Users\\tech\\AppData\\Roaming",
         "C:\\Users\\tech\\AppData\\Roaming\\t9l53\\settings.cfg"},
        {"C:\\Users\\tech\\AppData\\Roaming\\\\",
         "C:\\Users\\tech\\AppData\\Roaming\\t9l53\\settings.cfg"},
        {"d:/profiles/tech", "d:/profiles/tech\\t9l53\\settings.cfg"},
        {"\\\\server\\profiles\\tech", "\\\\server\\profiles\\tech\\t9l53\\settings.cfg"},
        {"E:\\", "E:\\t9l53\\settings.cfg"},
        {"AppData\\Roaming", ""},
        {"C:AppData", ""},
        {"\\Users\\tech", ""},
        {nullptr, ""},
    };
    for (const Case& entry : cases) {
        _putenv_s("APPDATA", entry.appData != nullptr ? entry.appData : "");
        CHECK_EQ(t9l53::UserSettingsPath(), entry.expected,
                 std::string("APPDATA=") + (entry.appData != nullptr ? entry.appData : "(unset)"));
    }
}

}  // namespace

int main() {
    UserSettingsPathFromAppData();
    return check::Summary();
}
