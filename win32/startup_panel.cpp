#include "startup_panel.h"

#include <string>
#include <vector>

#include "camera_startup.h"
#include "control_catalogue.h"
#include "hex_text.h"
#include "parameter_reads.h"
#include "settings_location.h"

namespace t9l53::win32 {
namespace {

template <typename Texts>
std::vector<std::string> Entries(const Texts& texts) {
    return {texts.begin(), texts.end()};
}

}  // namespace

StartupPanel::~StartupPanel() {
    camera_.Link().SetAccessObserver(nullptr);
}

void StartupPanel::ShowLinkStatus() {
    view_.SetStatusLine(linkStatus_.Text());
}

void StartupPanel::Initialise() {
    const MessageOwner owner = view_.Owner();
    // Every access reaches the status line; the line itself reads nothing.
    camera_.Link().SetAccessObserver(
        [this](const CameraTransfer& transfer, AccessStatus status, const AccessCause& cause) {
            linkStatus_.AccessDone(transfer, status, cause, camera_.Settings());
            ShowLinkStatus();
        });
    const std::string settingsPath = SettingsPathToRead();
    if (const ConnectResult connected = camera_.Connect(owner, settingsPath.c_str());
        !connected.cause.empty()) {
        linkStatus_.ConnectionFailed(connected.cause);
        ShowLinkStatus();
    }
    view_.SetTitle(FormatTitleLine(camera_.Settings(), settingsPath));

    CameraParameterTable& table = camera_.Table();
    std::uint8_t probeValue = 0;
    if (WaitForCamera(camera_, probeValue) != kAccessOk) {
        ShowMessage(owner, "Could not access Camera, continue anyway", "ERROR");
    } else {
        table.Store(FirmwareMajor, probeValue);
        if (const TableRead read = ReadAllParameters(camera_); !read.Succeeded()) {
            linkStatus_.TableReadStopped(read.failedRow->registerNumber);
            ShowLinkStatus();
            ShowMessage(owner, "Could not read registers from Camera", "ERROR");
        }
    }
    for (const SliderBinding& binding : kSliderBindings) {
        const unsigned value =
            binding.nineBit ? (table.Value(binding.highRow) & 1U) << 8 | table.Value(binding.row)
                            : table.Value(binding.row);
        view_.SetSliderRange(binding.sliderId, 0, binding.MaximumPosition(table));
        view_.SetSliderPosition(binding.sliderId, static_cast<int>(value));
        view_.SetText(binding.editId, FormatHex(value, binding.nineBit ? 3 : 2));
    }
    for (const ListBinding& list : kListBindings) {
        view_.SetListEntries(list.id, Entries(list.texts));
    }
    view_.SetListEntries(kMaintenanceList, Entries(kMaintenanceTexts));
}

}  // namespace t9l53::win32
