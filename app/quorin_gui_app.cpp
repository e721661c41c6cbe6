#include "quorin_gui_app.h"

#include "camera.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

bool CquoringuiT9L53App::InitInstance() {
    Camera camera = ProgramCamera();
    {
        CquoringuiT9L53Dlg dialog(camera);
        dialog.DoModal();
        camera.Close();
    }
    return false;
}

}  // namespace t9l53
