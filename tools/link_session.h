// Connecting the camera link for one run of the tool, the way the window does at start-up.
#pragma once

#include <optional>
#include <string>

#include "camera.h"

namespace t9l53 {

// Reads the camera's settings (settings.cfg in the working directory, or `settingsPath`) and
// connects. Returns kExitSuccess when the tool can go on, kExitBadInput when the settings file that
// was named cannot be read, kExitCameraFailed when the adapter could not be connected. A missing
// settings.cfg in the working directory is reported and the defaults are used, as in the window.
// The link's messages reach standard error through the message hook (InstallMessagePrinter).
int ConnectForTool(Camera& camera, const std::optional<std::string>& settingsPath);

}  // namespace t9l53
