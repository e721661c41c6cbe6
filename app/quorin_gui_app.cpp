#include "quorin_gui_app.h"

#include "camera_link.h"
#include "quorin_gui_dlg.h"

namespace t9l53 {

bool CquoringuiT9L53App::InitInstance() {
    {
        CquoringuiT9L53Dlg dialog;
        dialog.DoModal();
        CloseLink();
    }
    return false;
}

}  // namespace t9l53
