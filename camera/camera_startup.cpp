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

// Only a camera still starting up is worth another try. A stuck adapter would cost its whole
// time-out (2 s on the maker's dongle) per try; a missing, refused or driverless adapter does
// not appear within the probe's time, and every try would repeat the adapter's own diagnostics.
// An adapter in use by another program may be let go, so that one is tried again.
bool AdapterCannotAnswer(const LinkState& link, AccessStatus status) {
    const CauseKind kind = ResolvedCause(status, link.Settings().dongle, link.LastCause()).kind;
    return kind == CauseKind::AdapterTimeout ||
           (IsAdapterCause(kind) && kind != CauseKind::AdapterBusy);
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
            AdapterCannotAnswer(camera.Link(), status)) {
            return status;
        }
        SleepMs(kProbeIntervalMs);
    }
    return status;
}

}  // namespace t9l53
