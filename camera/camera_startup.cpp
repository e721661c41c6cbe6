#include "camera_startup.h"

#include <cstdio>
#include <optional>

#include "access_cause.h"
#include "seams.h"

namespace t9l53 {
namespace {

constexpr int kProbeIntervalMs = 100;
constexpr int kProbeLimitMs = 3500;
constexpr AccessStatus kAdapterGone = -1;

// A stuck adapter is not a camera still starting up: each further try would cost the adapter's
// whole time-out (2 s on the maker's dongle) before the window could open.
bool AdapterTimedOut(const LinkState& link, AccessStatus status) {
    return ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind ==
           CauseKind::AdapterTimeout;
}

}  // namespace

std::string FormatTitleLine(const LinkSettings& settings, std::string_view settingsPath) {
    const std::string dongle = AdapterDisplayName(settings);
    char title[256];
    std::snprintf(title, sizeof title,
                  "GUI Controller for T9L53 camera, Version: %s, Using: %s at address: 0x%02X",
                  kProgramVersion, dongle.c_str(), static_cast<unsigned>(settings.device));
    std::string line = title;
    // An adapter that does not take its speed from the settings shows none.
    if (const std::optional<std::int32_t> speed = ShownBusSpeed(settings)) {
        line += " (" + std::to_string(*speed / 1000) + "kHz)";
    }
    if (settingsPath != kSettingsPath) {
        line += ", Settings: ";
        line += settingsPath;
    }
    return line;
}

AccessStatus WaitForCamera(Camera& camera, std::uint8_t& probeValue) {
    AccessStatus status = kAccessFailed;
    for (int elapsed = 0; elapsed < kProbeLimitMs; elapsed += kProbeIntervalMs) {
        const ParameterEntry* firmware = camera.Table().FindById(FirmwareMajor);
        if (firmware == nullptr) {
            return kAccessFailed;
        }
        status = ReadCameraRegister(camera.Link(), firmware->registerNumber, probeValue);
        if (status == kAccessOk || status == kAdapterGone ||
            AdapterTimedOut(camera.Link(), status)) {
            return status;
        }
        SleepMs(kProbeIntervalMs);
    }
    return status;
}

}  // namespace t9l53
