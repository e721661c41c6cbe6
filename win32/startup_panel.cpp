#include "startup_panel.h"

#include "camera_link.h"
#include "camera_startup.h"
#include "control_catalogue.h"
#include "hex_text.h"
#include "parameter_reads.h"
#include "settings_location.h"

namespace t9l53::win32 {

void StartupPanel::Initialise(MainWindow& window) {
    const MessageOwner owner = window.Handle();
    const std::string settingsPath = SettingsPathToRead();
    ConnectLinkWithSettings(owner, settingsPath.c_str());
    window.SetTitle(FormatTitleLine(CurrentLinkSettings(), settingsPath));

    std::uint8_t probeValue = 0;
    if (WaitForCamera(table_, probeValue) != kAccessOk) {
        ShowMessage(owner, "Could not access Camera, continue anyway", "ERROR");
    } else {
        table_.Store(FirmwareMajor, probeValue);
        if (!ReadAllParameters(table_).Succeeded()) {
            ShowMessage(owner, "Could not read registers from Camera", "ERROR");
        }
    }
    for (const SliderBinding& binding : kSliderBindings) {
        const unsigned value =
            binding.nineBit ? (table_.Value(binding.highRow) & 1U) << 8 | table_.Value(binding.row)
                            : table_.Value(binding.row);
        window.SetSliderRange(binding.sliderId, binding.MaximumPosition(table_));
        window.SetSliderPosition(binding.sliderId, static_cast<int>(value));
        window.SetText(binding.editId, FormatHex(value, binding.nineBit ? 3 : 2));
    }
    for (const ListBinding& list : kListBindings) {
        window.SetListEntries(list.id, list.texts);
    }
    window.SetListEntries(kMaintenanceList, kMaintenanceTexts);
}

}  // namespace t9l53::win32
