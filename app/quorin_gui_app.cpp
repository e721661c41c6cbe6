#include "quorin_gui_app.h"

#include "camera.h"
#include "control_panel.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

bool CquoringuiT9L53App::InitInstance() {
    Camera camera = ProgramCamera();
    {
        CquoringuiT9L53Dlg dialog;
        ControlPanel panel(camera, dialog);
        dialog.DoModal(panel);
        camera.Close();
    }
    return false;
}

}  // namespace t9l53
