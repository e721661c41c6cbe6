// The info panel: what the camera says about itself.
#include "camera_link.h"
#include "control_panel.h"
#include "info_text.h"

namespace t9l53 {

void ControlPanel::ShowCameraInfo() {
    view_.SetText(kFramerateField, FramerateText(table_));
    view_.SetText(kCameraTypeField, CameraTypeText(table_));
    view_.SetText(kFirmwareVersionField, FirmwareVersionText(table_));
}

void ControlPanel::ShowSerialNumber() {
    SerialNumber serial{};
    const AccessStatus status = ReadSerialNumber(camera_.Link(), serial);
    if (status != kAccessOk) {
        serial.fill(0);
        view_.SetToolTip(kSerialNumberField, SerialReadFailureText(status));
    } else {
        view_.SetToolTip(kSerialNumberField, {});
    }
    view_.SetText(kSerialNumberField, SerialNumberText(serial));
}

}  // namespace t9l53
