// The info panel: what the camera says about itself.
#include <QLineEdit>

#include "camera_link.h"
#include "info_text.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

void CquoringuiT9L53Dlg::ShowCameraInfo() {
    Edit(kFramerateField)->setText(QString::fromStdString(FramerateText(table_)));
    Edit(kCameraTypeField)->setText(QString::fromStdString(CameraTypeText(table_)));
    Edit(kFirmwareVersionField)->setText(QString::fromStdString(FirmwareVersionText(table_)));
}

void CquoringuiT9L53Dlg::ShowSerialNumber() {
    SerialNumber serial{};
    const AccessStatus status = ReadSerialNumber(camera_.Link(), serial);
    QLineEdit* field = Edit(kSerialNumberField);
    if (status != kAccessOk) {
        serial.fill(0);
        field->setToolTip(QString::fromStdString(SerialReadFailureText(status)));
    } else {
        field->setToolTip(QString());
    }
    field->setText(QString::fromStdString(SerialNumberText(serial)));
}

}  // namespace t9l53
