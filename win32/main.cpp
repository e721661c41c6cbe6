// quorin_gui_T9L53.exe: the control window in the plain Win32 API.
#include <windows.h>

#include <commctrl.h>

#include "camera.h"
#include "main_window.h"
#include "startup_panel.h"
#include "win32_seams.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, 0xFF};
    InitCommonControlsEx(&classes);
    t9l53::win32::InstallMessageBoxes();
    t9l53::win32::InstallFileDialogs();

    t9l53::Camera camera = t9l53::ProgramCamera();
    t9l53::win32::MainWindow window;
    t9l53::win32::InstallPaintingSleep(window);
    t9l53::win32::StartupPanel panel(camera, window);
    window.Run(instance, panel);
    camera.Close();
    return 0;
}
