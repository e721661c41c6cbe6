// Reads the running control window from another process of the same wine prefix, as a tester
// would look at it, for the window's shell tests:
//   window_reader.exe place ID            the screen point at the centre of control ID ("x y")
//   window_reader.exe text ID             the text control ID shows
//   window_reader.exe await TEXT SECONDS  waits until the link status line begins with TEXT;
//                                         prints the line last seen; status 1 when it did not
// Child controls are no X windows, so xdotool cannot find them; their text and place can only be
// read through the Win32 API.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "resource_ids.h"

namespace {

constexpr char kTitleStart[] = "GUI Controller for T9L53 camera";
constexpr DWORD kPollMs = 50;

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
    char title[sizeof kTitleStart] = {};
    GetWindowTextA(window, title, sizeof title);
    if (IsWindowVisible(window) && std::string(title) == kTitleStart) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

HWND MainWindow() {
    HWND found = nullptr;
    EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindControl(HWND control, LPARAM search) {
    auto* wanted = reinterpret_cast<ControlSearch*>(search);
    if (GetDlgCtrlID(control) == wanted->id) {
        wanted->found = control;
        return FALSE;
    }
    return TRUE;
}

// The control of that number anywhere in the window (the page of controls is a child of its own).
HWND Control(HWND window, int id) {
    ControlSearch search = {id, nullptr};
    EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The status line's text; empty while the window is not there.
std::string StatusLine() {
    const HWND window = MainWindow();
    const HWND line = window == nullptr ? nullptr : GetDlgItem(window, IDC_LINK_STATUS);
    if (line == nullptr) {
        return {};
    }
    char text[1024] = {};
    GetWindowTextA(line, text, sizeof text);
    return text;
}

int Place(int id) {
    const HWND window = MainWindow();
    const HWND control = window == nullptr ? nullptr : Control(window, id);
    RECT rect = {};
    if (control == nullptr || !GetWindowRect(control, &rect)) {
        std::printf("no control %d\n", id);
        return 1;
    }
    std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return 0;
}

int Text(int id) {
    const HWND window = MainWindow();
    const HWND control = window == nullptr ? nullptr : Control(window, id);
    if (control == nullptr) {
        std::printf("no control %d\n", id);
        return 1;
    }
    // An edit keeps its text to itself: only WM_GETTEXT, which the system carries across
    // processes, reads it.
    char text[1024] = {};
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, 5000, &copied)) {
        std::printf("control %d does not answer\n", id);
        return 1;
    }
    std::printf("%s\n", text);
    return 0;
}

int Await(const std::string& wanted, unsigned seconds) {
    const ULONGLONG end = GetTickCount64() + seconds * 1000ULL;
    std::string seen = StatusLine();
    while (seen.rfind(wanted, 0) != 0 && GetTickCount64() < end) {
        Sleep(kPollMs);
        seen = StatusLine();
    }
    std::printf("%s\n", seen.c_str());
    return seen.rfind(wanted, 0) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "place" && argc == 3) {
        return Place(std::atoi(argv[2]));
    }
    if (command == "text" && argc == 3) {
        return Text(std::atoi(argv[2]));
    }
    if (command == "await" && argc == 4) {
        return Await(argv[2], static_cast<unsigned>(std::atoi(argv[3])));
    }
    std::fprintf(stderr, "usage: window_reader.exe place ID | text ID | await TEXT SECONDS\n");
    return 2;
}
