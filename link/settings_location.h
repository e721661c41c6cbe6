// Which settings file a run reads. A program started from the desktop menu runs in the home
// folder, where nobody keeps settings.cfg, so the user's configuration folder stands in for a
// missing working-folder file.
#pragma once

#include <string>

namespace t9l53 {

// The settings file under the user's configuration folder (one per platform, user_settings.cpp):
// ${XDG_CONFIG_HOME:-$HOME/.config}/t9l53/settings.cfg on Linux, %APPDATA%\t9l53\settings.cfg on
// Windows ("" when the variables give no absolute folder).
std::string UserSettingsPath();

// The file ConnectLink reads: ./settings.cfg when the working folder holds anything of that
// name (even an unreadable one, so that its failure is reported, not hidden); otherwise the
// user's file when it exists; otherwise ./settings.cfg, whose absence is then reported.
std::string SettingsPathToRead();

}  // namespace t9l53
