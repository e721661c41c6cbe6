// What start-up does with the camera before the window fills: the title line, the presence
// probe (the full read is ReadAllParameters in parameter_reads.h). No window code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "camera.h"
#include "camera_link.h"
#include "camera_parameter_table.h"
#include "link_settings.h"
#include "program_version.h"

namespace t9l53 {

// "GUI Controller for T9L53 camera, Version: ..., Using: ... at address: 0x70 (6kHz)"; when the
// settings came from elsewhere than the working folder's file, ", Settings: PATH" follows.
std::string FormatTitleLine(const LinkSettings& settings,
                            std::string_view settingsPath = kSettingsPath);

// Polls the firmware register until the camera answers: at most 35 reads, 100 ms apart. A
// status of -1 or an adapter that cannot answer (missing, refused, without its library or
// driver, timed out) gives up at once. Returns the last status; on 0 `probeValue` holds the byte
// read.
AccessStatus WaitForCamera(Camera& camera, std::uint8_t& probeValue);

}  // namespace t9l53
