// The control dialog in the plain Win32 API: the frame from dialog template 102, the controls
// from the layout table with the link status line under them, the window's own keys and menus,
// and the translation of control notifications into what the user did. What those actions do
// to the camera is decided by the ControlEvents it reports to.
//
// Notifications that are not a user's action are dropped here, once: a trackbar sends several
// WM_HSCROLLs for one key press (a line step, then an end of tracking, with the same position),
// so only a position other than the one last reported or set counts; an edit reports the
// program's own SetText as a change, so changes during SetText are not passed on; a drop-down
// list acts only on an entry chosen in its open list, and a closed list keeps its selection;
// the focus leaving an edit counts only when it goes to another control of the window; nothing
// is reported while the window is busy.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

#include "accessible_name.h"
#include "busy_input.h"
#include "control_view.h"
#include "dialog_controls.h"
#include "page_scroll.h"
#include "tool_tips.h"

namespace t9l53::win32 {

class MainWindow : public ControlView {
  public:
    MainWindow() = default;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Runs the window modally, reporting to `events`, until Enter, Escape or the close box
    // ends it.
    INT_PTR Run(HINSTANCE instance, ControlEvents& events);
    HWND Handle() const { return window_; }
    const DialogControls& Controls() const { return controls_; }
    HWND StatusLine() const { return statusLine_; }
    // The tooltip SetToolTip gave the control; empty for none.
    std::string ToolTip(int id) const;
    const AccessibleNames& Names() const { return accessibleNames_; }
    bool Busy() const { return busyDepth_ > 0; }
    void ShowAboutBox();

    void SetTitle(const std::string& title) override;
    void SetStatusLine(const std::string& text) override;
    void SetSliderRange(int sliderId, int minimum, int maximum) override;
    void SetSliderPosition(int sliderId, int position) override;
    int SliderPosition(int sliderId) const override;
    int SliderMaximum(int sliderId) const override;
    void SetText(int editId, const std::string& text) override;
    std::string Text(int editId) const override;
    void SetChecked(int boxId, bool checked) override;
    bool Checked(int boxId) const override;
    void SetListEntries(int listId, std::span<const std::string> entries) override;
    void Select(int listId, int index) override;
    int Selection(int listId) const override;
    void SetToolTip(int id, const std::string& text) override;
    void SetEnabled(int id, bool enabled) override;
    bool Enabled(int id) const override;
    MessageOwner Owner() override { return window_; }
    void SetBusy(bool busy) override;
    void Post(std::function<void()> task) override;
    void Repeat(unsigned periodMs, std::function<void()> task) override;

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnInitDialog();
    void OnCommand(int windowId, int code);
    void OnListNotification(int listId, int code);
    void OnScroll(HWND control);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnContextMenu(LPARAM where);
    void OnWheel(int bar, WPARAM wParam);
    void CreateStatusLine();
    // The window inside its monitor's work area, at most `wanted` (window size).
    void FitToWorkArea(RECT wanted);
    // The window's frame that shows the whole page and the status line, at that place.
    RECT WholeWindowAt(LONG left, LONG top) const;
    // The page of controls at the current scale, scrolled in the client area above the pinned
    // status line.
    void Layout();
    void PlaceControls();
    SIZE PageSize() const;
    HFONT Font() const { return scaledFont_ != nullptr ? scaledFont_ : templateFont_; }
    // Scrolls the page so that the control (focused by key or click) is in view.
    void Reveal(HWND control);
    static LRESULT CALLBACK ControlProcedure(HWND control, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR self);
    void RunPostedTasks();
    // Runs a call into the events; posted tasks wait until the outermost one has returned.
    void Act(const std::function<void()>& call);
    // A user's action: dropped while the window is busy.
    void Report(const std::function<void()>& call);
    void UpdateCursor() const;
    HWND Control(int id) const;

    ControlEvents* events_ = nullptr;
    HWND window_ = nullptr;
    HWND statusLine_ = nullptr;
    HINSTANCE instance_ = nullptr;
    HICON largeIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HFONT templateFont_ = nullptr;  // the dialog's own, from its template
    HFONT scaledFont_ = nullptr;    // ours, after a change of monitor scale
    int initialDpi_ = USER_DEFAULT_SCREEN_DPI;
    int dpi_ =
        USER_DEFAULT_SCREEN_DPI;  // the monitor's now; the controls scale by dpi_/initialDpi_
    PageScroll scroll_;
    bool layingOut_ = false;
    bool layoutAgain_ = false;  // the client area changed while laying out (a bar came or went)
    DialogControls controls_;
    AccessibleNames accessibleNames_;
    ToolTips toolTips_;
    BusyInput busyInput_;
    std::unordered_map<int, int> sliderPositions_;  // last reported or set, by slider
    std::unordered_map<int, int> listSelections_;   // last chosen or set, by list
    int openList_ = 0;                              // the list whose entries are shown, or 0
    int settingText_ = 0;                           // the edit being set by the program, or 0
    int busyDepth_ = 0;
    int acting_ = 0;  // calls into the events under way (nested in message boxes' loops)
    bool shown_ = false;
    std::deque<std::function<void()>> tasks_;
    bool tasksPosted_ = false;        // a message to run them is in the queue
    std::function<void()> repeated_;  // on the window's timer kRepeatTimer
};

}  // namespace t9l53::win32
