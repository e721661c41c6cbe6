#include <cstdio>

#include "camera_link.h"
#include "camera_reads.h"
#include "link_settings.h"
#include "output_format.h"
#include "result_stream.h"
#include "subcommands.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

int ReadIdentity(Camera& camera, CameraInfo& info) {
    const CameraParameterTable& table = camera.Table();
    const std::pair<ParameterId, std::uint8_t*> fields[] = {
        {FirmwareMajor, &info.firmwareMajor},
        {FirmwareMinor, &info.firmwareMinor},
        {CameraType, &info.cameraType},
        {FrameRate, &info.frameRate},
    };
    for (const auto& [id, field] : fields) {
        if (const int status = ReadRow(camera, *table.FindById(id), *field);
            status != kExitSuccess) {
            return status;
        }
    }
    const AccessStatus status = ReadSerialNumber(camera.Link(), info.serial);
    return status == kAccessOk ? kExitSuccess
                               : ReportCameraFailure("Reading serial number", status);
}

}  // namespace

Subcommand AddInfoCommand(CLI::App& app) {
    CLI::App* command = app.add_subcommand("info",
                                           "Print the firmware version, camera type, frame rate, "
                                           "serial number and the adapter in use");
    auto json = std::make_shared<bool>(false);
    command->add_flag("--json", *json, "Print one JSON object instead of aligned lines");
    return {command, [json](Camera& camera) {
                const LinkSettings& settings = camera.Settings();
                CameraInfo info;
                info.adapter = AdapterDisplayName(settings);
                info.address = settings.device;
                info.speed = settings.speed;
                if (const int status = ReadIdentity(camera, info); status != kExitSuccess) {
                    return status;
                }
                std::fputs((*json ? FormatInfoJson(info) : FormatInfoText(info)).c_str(),
                           ResultStream());
                return static_cast<int>(kExitSuccess);
            }};
}

}  // namespace t9l53
