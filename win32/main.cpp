// quorin_gui_T9L53.exe: the control window in the plain Win32 API, driven by the window core.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

#include "camera.h"
#include "control_panel.h"
#include "main_window.h"
#include "win32_seams.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX classes = {sizeof classes, 0xFF};
    InitCommonControlsEx(&classes);
    t9l53::win32::InstallMessageBoxes();
    t9l53::win32::InstallQuestions();
    t9l53::win32::InstallFileDialogs();

    t9l53::Camera camera = t9l53::ProgramCamera();
    {
        t9l53::win32::MainWindow window;
        t9l53::win32::InstallPaintingSleep(window);
        if (const auto left = t9l53::win32::SeamsLeftAtDefault(); !left.empty()) {
            std::string names;
            for (const std::string& name : left) {
                names += (names.empty() ? "" : ", ") + name;
            }
            const std::string text = "internal error: no window for " + names;
            std::fprintf(stderr, "quorin_gui_T9L53: %s\n", text.c_str());
            MessageBoxA(nullptr, text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
            return 3;
        }
        t9l53::ControlPanel panel(camera, window);
        window.Run(instance, panel);
        // The window object outlives the close: the pause seam still asks it whether it is busy.
        camera.Close();
    }
    return 0;
}
