#include "startup_panel.h"

#include "camera_startup.h"
#include "control_catalogue.h"
#include "hex_text.h"
#include "parameter_reads.h"
#include "settings_location.h"

namespace t9l53::win32 {

void StartupPanel::Initialise(MainWindow& window) {
    const MessageOwner owner = window.Handle();
    const std::string settingsPath = SettingsPathToRead();
    camera_.Connect(owner, settingsPath.c_str());
    window.SetTitle(FormatTitleLine(camera_.Settings(), settingsPath));

    CameraParameterTable& table = camera_.Table();
    std::uint8_t probeValue = 0;
    if (WaitForCamera(camera_, probeValue) != kAccessOk) {
        ShowMessage(owner, "Could not access Camera, continue anyway", "ERROR");
    } else {
        table.Store(FirmwareMajor, probeValue);
        if (!ReadAllParameters(camera_).Succeeded()) {
            ShowMessage(owner, "Could not read registers from Camera", "ERROR");
        }
    }
    for (const SliderBinding& binding : kSliderBindings) {
        const unsigned value =
            binding.nineBit ? (table.Value(binding.highRow) & 1U) << 8 | table.Value(binding.row)
                            : table.Value(binding.row);
        window.SetSliderRange(binding.sliderId, binding.MaximumPosition(table));
        window.SetSliderPosition(binding.sliderId, static_cast<int>(value));
        window.SetText(binding.editId, FormatHex(value, binding.nineBit ? 3 : 2));
    }
    for (const ListBinding& list : kListBindings) {
        window.SetListEntries(list.id, list.texts);
    }
    window.SetListEntries(kMaintenanceList, kMaintenanceTexts);
}

}  // namespace t9l53::win32
