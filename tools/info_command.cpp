#include <cstdio>

#include "camera_link.h"
#include "camera_reads.h"
#include "link_settings.h"
#include "output_format.h"
#include "register_sequences.h"
#include "result_stream.h"
#include "settings_report.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

int ReadIdentity(Camera& camera, CameraInfo& info) {
    const IdentityRead identity = ReadCameraIdentity(camera);
    if (!identity.Succeeded()) {
        return ReportSequenceFailure(identity, "Reading");
    }
    info.firmwareMajor = identity.firmwareMajor;
    info.firmwareMinor = identity.firmwareMinor;
    info.cameraType = identity.cameraType;
    info.frameRate = identity.frameRate;
    info.serial = identity.serial;
    return kExitSuccess;
}

}  // namespace

Subcommand AddInfoCommand(CLI::App& app, const SettingsFileChoice& choice) {
    CLI::App* command = app.add_subcommand("info",
                                           "Print the firmware version, camera type, frame rate, "
                                           "serial number and the adapter in use");
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "Print one JSON object instead of aligned lines");
    return {command, [json, &choice](Camera& camera) {
                const LinkSettings& settings = camera.Settings();
                CameraInfo info;
                info.adapter = AdapterDisplayName(settings);
                info.address = settings.device;
                // The Linux I2C bus runs at what its kernel driver set; the file's speed is
                // not used there.
                if (ShownBusSpeed(settings)) {
                    info.speed = settings.speed;
                }
                const SettingsReport report = ReadSettingsReport(choice);
                info.settingsFile = report.cause == 0 ? report.path : std::string();
                info.settingsFileText = SettingsFileText(report);
                info.settingsWarnings = report.warnings.size();
                if (const int status = ReadIdentity(camera, info); status != kExitSuccess) {
                    return status;
                }
                std::fputs((*json ? FormatInfoJson(info) : FormatInfoText(info)).c_str(),
                           ResultStream());
                return static_cast<int>(kExitSuccess);
            }};
}

}  // namespace t9l53
