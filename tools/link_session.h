// Connecting the camera link for one run of the tool, the way the window does at start-up.
#pragma once

#include <optional>
#include <string>

#include "camera.h"

namespace t9l53 {

// The settings file of this run: the one named with --settings, or the one SettingsPathToRead
// finds.
struct SettingsFileChoice {
    std::optional<std::string> named;
    std::string path;
};
SettingsFileChoice ChooseSettingsFile(const std::optional<std::string>& named);

// Whether a file of `choice` that cannot be read leaves the run on the defaults: only when it
// was not named and nothing at all is there. One that is there but cannot be read (a folder, a
// FIFO, a huge file, a dangling link) would have the tool write with settings nobody chose.
bool DefaultsServe(const SettingsFileChoice& choice);

// Reads the camera's settings (settings.cfg in the working directory, or `settingsPath`) and
// connects. Returns kExitSuccess when the tool can go on, kExitBadInput when the settings file that
// was named cannot be read, the status of the cause (ExitStatusForCause: kExitAdapterFailed,
// kExitAdapterBusy) when the adapter could not be connected. A missing
// settings.cfg in the working directory is reported and the defaults are used, as in the window.
// The link's messages reach standard error through the message hook (InstallMessagePrinter).
int ConnectForTool(Camera& camera, const std::optional<std::string>& settingsPath);

}  // namespace t9l53
