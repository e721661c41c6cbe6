// The camera every emulated transport carries: factory-new in memory, or kept in a state folder.
#pragma once

#include <optional>
#include <string>

#include "camera_model.h"
#include "camera_state.h"

namespace t9l53::emu {

// With an empty `stateDir` a factory camera that keeps nothing; otherwise the camera the folder
// holds (created with factory contents), saving every change back. Nothing when the folder
// cannot be set up, with the reason in `error`. A `serial` given replaces the one the camera
// had (and is kept in the folder).
std::optional<CameraModel> CameraForState(const std::string& stateDir,
                                          const std::optional<SerialNumber>& serial,
                                          std::string& error);

}  // namespace t9l53::emu
