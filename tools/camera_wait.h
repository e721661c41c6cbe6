// --wait-for-camera: a camera just plugged in or powered up needs a few seconds before the
// adapter is listed and the camera answers.
#pragma once

#include <optional>
#include <string>

#include "camera.h"

namespace t9l53 {

// Connects as ConnectForTool does and asks the camera for its firmware version, again and again
// (a pause of kCameraWaitPollMs between tries, in real time), until the camera answers or
// `seconds` have passed. A settings file that cannot be read ends it at once. The messages of
// the last try are shown, and, when the time was up, what the last try found: the return is
// that try's exit status.
int WaitForCamera(Camera& camera, const std::optional<std::string>& settingsPath, double seconds);

}  // namespace t9l53
