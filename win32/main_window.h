// The control dialog in the plain Win32 API: the frame from dialog template 102, the controls
// from the layout table, the window's own keys and menus, and the translation of control
// notifications into what the user did. What those actions do to the camera is not decided here.
//
// Notifications that are not a user's action are dropped here, once: a trackbar sends several
// WM_HSCROLLs for one key press (a line step, then an end of tracking, with the same position),
// so only a position other than the one last reported or set counts; an edit reports the
// program's own SetText as a change, so changes during SetText are not passed on; a drop-down
// list acts only on an entry chosen in its open list, and a closed list keeps its selection.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "dialog_controls.h"

namespace t9l53::win32 {

class MainWindow;

// What the user did, in the layout's numbers.
class WindowEvents {
  public:
    virtual ~WindowEvents() = default;
    // Once, before the window is first shown.
    virtual void Initialise(MainWindow& window) = 0;
    virtual void SliderMoved(int sliderId, int position) = 0;
    virtual void EditChanged(int editId) = 0;
    virtual void EditLeft(int editId) = 0;
    virtual void BoxClicked(int boxId) = 0;
    virtual void EntryChosen(int listId, int index) = 0;
    virtual void ButtonClicked(const LayoutItem& button) = 0;
};

class MainWindow {
  public:
    explicit MainWindow(WindowEvents& events) : events_(events) {}
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs the window modally until Enter, Escape or the close box ends it.
    INT_PTR Run(HINSTANCE instance);
    HWND Handle() const { return window_; }
    const DialogControls& Controls() const { return controls_; }

    void SetTitle(const std::string& title);
    void SetSliderRange(int sliderId, int maximum);
    void SetSliderPosition(int sliderId, int position);
    int SliderPosition(int sliderId) const;
    // No change of the edit is reported while its text is set here.
    void SetText(int id, const std::string& text);
    std::string Text(int id) const;
    void SetChecked(int boxId, bool checked);
    bool Checked(int boxId) const;
    void SetListEntries(int listId, std::span<const std::string_view> entries);
    void Select(int listId, int index);
    int Selection(int listId) const;
    void SetEnabled(int id, bool enabled);
    // The wait cursor over the window while a long sequence runs.
    void SetBusy(bool busy);
    bool Busy() const { return busy_; }
    void ShowAboutBox();

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnCommand(int windowId, int code);
    void OnListNotification(int listId, int code);
    void OnScroll(HWND control);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnContextMenu(LPARAM where);
    HWND Control(int id) const;

    WindowEvents& events_;
    HWND window_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HFONT templateFont_ = nullptr;  // the dialog's own, from its template
    HFONT scaledFont_ = nullptr;    // ours, after a change of monitor scale
    int initialDpi_ = USER_DEFAULT_SCREEN_DPI;
    DialogControls controls_;
    std::unordered_map<int, int> sliderPositions_;  // last reported or set, by slider
    std::unordered_map<int, int> listSelections_;   // last chosen or set, by list
    int openList_ = 0;                              // the list whose entries are shown, or 0
    int settingText_ = 0;                           // the edit being set by the program, or 0
    bool busy_ = false;
};

}  // namespace t9l53::win32
