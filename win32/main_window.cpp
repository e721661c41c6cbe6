#include "main_window.h"

#include <commctrl.h>

#include <algorithm>

#include "resource_ids.h"
#include "wide_text.h"

namespace t9l53::win32 {
namespace {

MainWindow* WindowOf(HWND window) {
    return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, DWLP_USER));
}

INT_PTR CALLBACK AboutProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(window, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

HICON LoadProgramIcon(HINSTANCE instance, int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_PROGRAM_ICON), IMAGE_ICON,
                                         GetSystemMetrics(metricX), GetSystemMetrics(metricY), 0));
}

// GetDpiForWindow exists from Windows 10 1607 on; before that every window has the system's.
int WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi != nullptr) {
        return static_cast<int>(getDpi(window));
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

// The link status line: the font's line and a little room, as on Linux.
int StatusLineHeight(HWND window, HFONT font) {
    const HDC context = GetDC(window);
    const HGDIOBJ previous = SelectObject(context, font);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(window, context);
    return metrics.tmHeight + 4;
}

// Runs the tasks that Post queued.
constexpr UINT kRunPostedTasks = WM_APP + 1;
// The timer that runs the task Repeat set.
constexpr UINT_PTR kRepeatTimer = 1;
RECT WorkAreaOf(const RECT& frame) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    return GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor)
               ? monitor.rcWork
               : frame;
}

}  // namespace

INT_PTR MainWindow::Run(HINSTANCE instance, ControlEvents& events) {
    instance_ = instance;
    events_ = &events;
    // COM for the accessible names and the common file dialogs.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INT_PTR result = DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_MAIN_WINDOW), nullptr,
                                           Procedure, reinterpret_cast<LPARAM>(this));
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
    return result;
}

INT_PTR CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<MainWindow*>(lParam)->window_ = window;
    }
    MainWindow* self = WindowOf(window);
    return self == nullptr ? FALSE : self->OnMessage(message, wParam, lParam);
}

INT_PTR MainWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL:
            if (lParam != 0) {
                OnScroll(reinterpret_cast<HWND>(lParam));
            } else if (scroll_.OnScrollBar(window_, message == WM_VSCROLL ? SB_VERT : SB_HORZ,
                                           LOWORD(wParam))) {
                PlaceControls();
            }
            return TRUE;
        case WM_MOUSEWHEEL:
            // With Shift held the wheel goes sideways, as in most programs.
            OnWheel((GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0 ? SB_HORZ : SB_VERT, wParam);
            return TRUE;
        case WM_MOUSEHWHEEL:
            // Tilting right scrolls right: the opposite sign of the vertical wheel's.
            OnWheel(SB_HORZ, MAKEWPARAM(0, static_cast<WORD>(-GET_WHEEL_DELTA_WPARAM(wParam))));
            return TRUE;
        case WM_SIZE:
            if (statusLine_ != nullptr) {
                Layout();
            }
            return FALSE;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == IDM_ABOUTBOX) {
                ShowAboutBox();
                return TRUE;
            }
            // A busy window is not closed: the window manager's close request comes this way.
            return (wParam & 0xFFF0) == SC_CLOSE && Busy() ? TRUE : FALSE;
        case WM_SHOWWINDOW:
            if (wParam != FALSE && !shown_) {
                shown_ = true;
                Post([this] { events_->Shown(); });
            }
            return FALSE;
        case kRunPostedTasks:
            RunPostedTasks();
            return TRUE;
        case WM_TIMER:
            if (wParam == kRepeatTimer && repeated_) {
                // The task may stop or replace itself.
                const std::function<void()> task = repeated_;
                Act(task);
            }
            return TRUE;
        case WM_HELP:  // F1
            ShowAboutBox();
            return TRUE;
        case WM_CONTEXTMENU:
            OnContextMenu(lParam);
            return TRUE;
        case WM_SETCURSOR:
            if (Busy()) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                SetWindowLongPtrW(window_, DWLP_MSGRESULT, TRUE);
                return TRUE;
            }
            return FALSE;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        case WM_DESTROY:
            KillTimer(window_, kRepeatTimer);
            busyInput_.Allow();
            accessibleNames_.Clear();
            DestroyIcon(largeIcon_);
            DestroyIcon(smallIcon_);
            if (scaledFont_ != nullptr) {
                DeleteObject(scaledFont_);
            }
            return FALSE;
        default:
            return FALSE;
    }
}

void MainWindow::OnInitDialog() {
    if (HMENU menu = GetSystemMenu(window_, FALSE)) {
        wchar_t about[64] = {};
        if (LoadStringW(instance_, IDS_ABOUTBOX, about, 64) > 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about);
        }
    }
    largeIcon_ = LoadProgramIcon(instance_, SM_CXICON, SM_CYICON);
    smallIcon_ = LoadProgramIcon(instance_, SM_CXSMICON, SM_CYSMICON);
    SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(largeIcon_));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));

    templateFont_ = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
    initialDpi_ = WindowDpi(window_);
    dpi_ = initialDpi_;
    controls_.Create(window_, templateFont_);
    for (const DialogControl& control : controls_.All()) {
        SetWindowSubclass(control.handle, ControlProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
        // The Linux window's names ("Analog Controls: Brightness"): a slider, an edit or a bit
        // box has no text of its own, and captions such as "Hysteresis" appear in two groups.
        accessibleNames_.Name(control.handle, Wide(control.item->AccessibleName()).c_str());
    }
    CreateStatusLine();
    Act([this] { events_->Initialise(); });
}

void MainWindow::CreateStatusLine() {
    statusLine_ = CreateWindowExW(
        0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0, 0, 0, 0,
        window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LINK_STATUS)), instance_,
        nullptr);
    SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(templateFont_), FALSE);
    accessibleNames_.Name(statusLine_, L"Link status");
    // Above the controls: those scrolled under it do not paint over it.
    SetWindowPos(statusLine_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT frame = {};
    GetWindowRect(window_, &frame);
    FitToWorkArea(WholeWindowAt(frame.left, frame.top));
}

RECT MainWindow::WholeWindowAt(LONG left, LONG top) const {
    // The page and the line under it, with the frame but without scroll bars.
    const SIZE page = PageSize();
    RECT whole = {0, 0, page.cx, page.cy + StatusLineHeight(window_, Font())};
    AdjustWindowRectEx(&whole,
                       static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)) &
                           ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                       FALSE, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
    return {left, top, left + whole.right - whole.left, top + whole.bottom - whole.top};
}

void MainWindow::FitToWorkArea(RECT wanted) {
    const RECT area = WorkAreaOf(wanted);
    const LONG width = std::min(wanted.right - wanted.left, area.right - area.left);
    const LONG height = std::min(wanted.bottom - wanted.top, area.bottom - area.top);
    const LONG left = std::clamp(wanted.left, area.left, area.right - width);
    const LONG top = std::clamp(wanted.top, area.top, area.bottom - height);
    SetWindowPos(window_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    Layout();
}

SIZE MainWindow::PageSize() const {
    RECT page = {0, 0, kMainWindowSize.width, kMainWindowSize.height};
    MapDialogRect(window_, &page);
    return {MulDiv(page.right, dpi_, initialDpi_), MulDiv(page.bottom, dpi_, initialDpi_)};
}

void MainWindow::Layout() {
    // Showing or hiding a scroll bar changes the client area (and sends WM_SIZE): the view is
    // measured again until the bars stay as they are.
    if (layingOut_) {
        layoutAgain_ = true;
        return;
    }
    layingOut_ = true;
    const int lineHeight = StatusLineHeight(window_, Font());
    RECT client = {};
    for (int pass = 0; pass < 3; ++pass) {
        layoutAgain_ = false;
        GetClientRect(window_, &client);
        scroll_.Resize(window_, PageSize(), {client.right, client.bottom - lineHeight});
        if (!layoutAgain_) {
            break;
        }
    }
    layingOut_ = false;
    PlaceControls();
    // Pinned at the bottom of the client area, one dialog base unit in from either side of
    // the page (or of the view, when that is narrower), as on Linux.
    RECT margin = {4, 0, 0, 0};
    MapDialogRect(window_, &margin);
    const int inset = MulDiv(margin.left, dpi_, initialDpi_);
    const LONG right = std::min(client.right, PageSize().cx) - inset;
    SetWindowPos(statusLine_, nullptr, inset, client.bottom - lineHeight, right - inset, lineHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::PlaceControls() {
    controls_.Place(window_, dpi_, initialDpi_, scroll_.Origin());
}

void MainWindow::Reveal(HWND control) {
    RECT rect = {};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
    // A drop-down list's window includes its open list.
    if (SendMessageW(control, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) > 0) {
        COMBOBOXINFO info = {};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(control, &info)) {
            rect.bottom = rect.top + info.rcItem.bottom + info.rcItem.top;
        }
    }
    if (scroll_.Reveal(window_, rect)) {
        PlaceControls();
    }
}

void MainWindow::OnWheel(int bar, WPARAM wParam) {
    if (scroll_.OnWheel(window_, bar, GET_WHEEL_DELTA_WPARAM(wParam))) {
        PlaceControls();
    }
}

LRESULT CALLBACK MainWindow::ControlProcedure(HWND control, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    MainWindow& window = *reinterpret_cast<MainWindow*>(self);
    switch (message) {
        case WM_SETFOCUS:
            // Reached by a key (Tab, an arrow, a mnemonic): it comes into view. A click's
            // control stays where it is, or the button would move away from under the pointer.
            if (GetKeyState(VK_LBUTTON) >= 0 && GetKeyState(VK_RBUTTON) >= 0) {
                window.Reveal(control);
            }
            break;
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL: {
            // The wheel goes to the focused control; over another place it scrolls the page
            // and never moves a slider or a list the pointer is not on.
            POINT cursor = {};
            GetCursorPos(&cursor);
            RECT rect = {};
            GetWindowRect(control, &rect);
            if (!PtInRect(&rect, cursor)) {
                return SendMessageW(window.window_, message, wParam, lParam);
            }
            break;
        }
        case WM_NCDESTROY:
            RemoveWindowSubclass(control, ControlProcedure, 0);
            break;
        default:
            break;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

void MainWindow::OnCommand(int windowId, int code) {
    const DialogControl* control = controls_.FromWindowId(windowId);
    if (control == nullptr) {
        if (Busy()) {
            return;
        }
        // Enter on a focused push button clicks it. The dialog manager does so only for the
        // default button, which a button focused by a click is not under wine; here Enter
        // reaches the focused one either way.
        const HWND focus = GetFocus();
        const DialogControl* focused =
            GetParent(focus) == window_ ? controls_.FromWindowId(GetDlgCtrlID(focus)) : nullptr;
        if (windowId == IDOK && focused != nullptr &&
            (focused->item->kind == ControlKind::PushButton ||
             focused->item->kind == ControlKind::FlatButton)) {
            Report([this, focused] { events_->ButtonClicked(focused->item->name); });
            return;
        }
        // Enter elsewhere (IDOK), Escape and the close box (IDCANCEL) end the dialog.
        if (windowId == IDOK || windowId == IDCANCEL) {
            EndDialog(window_, windowId);
        }
        return;
    }
    const int id = control->item->id;
    switch (control->item->kind) {
        case ControlKind::HexEdit:
        case ControlKind::DigitEdit:
            if (code == EN_CHANGE && settingText_ != id) {
                controls_.FitText(window_, id, dpi_, initialDpi_, scroll_.Origin());
                Report([this, id] { events_->EditChanged(id, Text(id)); });
            } else if (code == EN_KILLFOCUS && IsChild(window_, GetFocus())) {
                // The focus has already moved: to another control of the window, or elsewhere
                // (a message box, another program), which is no leaving of the edit.
                Report([this, id] { events_->EditLeft(id); });
            }
            break;
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                Report([this, id] { events_->BoxClicked(id, Checked(id)); });
            }
            break;
        case ControlKind::PushButton:
        case ControlKind::FlatButton:
            if (code == BN_CLICKED) {
                Report([this, control] { events_->ButtonClicked(control->item->name); });
            }
            break;
        case ControlKind::DropDownList:
            OnListNotification(id, code);
            break;
        default:
            break;
    }
}

void MainWindow::OnListNotification(int listId, int code) {
    switch (code) {
        case CBN_DROPDOWN:
            openList_ = listId;
            break;
        case CBN_SELENDOK:
            // Sent before the list closes when an entry was chosen in it.
            if (openList_ == listId) {
                const int index = Selection(listId);
                listSelections_[listId] = index;
                Report([this, listId, index] { events_->EntryChosen(listId, index); });
            }
            break;
        case CBN_SELCHANGE:
            // A key or the wheel over the closed list: it keeps what it showed.
            if (openList_ != listId) {
                const auto kept = listSelections_.find(listId);
                SendMessageW(Control(listId), CB_SETCURSEL,
                             kept == listSelections_.end() ? -1 : kept->second, 0);
            }
            break;
        case CBN_CLOSEUP:
            if (openList_ == listId) {
                openList_ = 0;
            }
            break;
        default:
            break;
    }
}

void MainWindow::OnScroll(HWND control) {
    const DialogControl* slider = controls_.FromWindowId(GetDlgCtrlID(control));
    if (slider == nullptr || slider->item->kind != ControlKind::Slider) {
        return;
    }
    const int id = slider->item->id;
    const int position = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    const auto last = sliderPositions_.find(id);
    if (last != sliderPositions_.end() && last->second == position) {
        return;
    }
    sliderPositions_[id] = position;
    Report([this, id, position] { events_->SliderMoved(id, position); });
}

void MainWindow::OnDpiChanged(int dpi, const RECT& suggested) {
    // The template's font and MapDialogRect measure at the first monitor's scale; everything
    // is placed again at the new one.
    LOGFONTW font = {};
    GetObjectW(templateFont_, sizeof font, &font);
    font.lfHeight = MulDiv(font.lfHeight, dpi, initialDpi_);
    const HFONT previous = scaledFont_;
    scaledFont_ = CreateFontIndirectW(&font);
    dpi_ = dpi;
    controls_.SetFont(scaledFont_);
    SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFont_), FALSE);
    // Where the system suggests, as large as the whole page wants at the new scale (the
    // suggestion keeps a window fitted to the old monitor's work area as small as it was).
    FitToWorkArea(WholeWindowAt(suggested.left, suggested.top));
    if (previous != nullptr) {
        DeleteObject(previous);
    }
}

void MainWindow::OnContextMenu(LPARAM where) {
    POINT point = {static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where))};
    if (point.x == -1 && point.y == -1) {  // from the keyboard: at the window's corner
        point = {0, 0};
        ClientToScreen(window_, &point);
    }
    const HMENU menu = CreatePopupMenu();
    wchar_t about[64] = {};
    LoadStringW(instance_, IDS_ABOUTBOX, about, 64);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x, point.y, 0,
                                      window_, nullptr);
    DestroyMenu(menu);
    if (chosen == IDM_ABOUTBOX) {
        ShowAboutBox();
    }
}

void MainWindow::ShowAboutBox() {
    DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_ABOUTBOX), window_, AboutProcedure, 0);
}

HWND MainWindow::Control(int id) const {
    return controls_.Handle(id);
}

void MainWindow::SetTitle(const std::string& title) {
    SetWindowTextW(window_, Wide(title).c_str());
}

void MainWindow::SetStatusLine(const std::string& text) {
    SetWindowTextW(statusLine_, Wide(text).c_str());
}

void MainWindow::SetSliderRange(int sliderId, int minimum, int maximum) {
    SendMessageW(Control(sliderId), TBM_SETRANGEMIN, FALSE, minimum);
    SendMessageW(Control(sliderId), TBM_SETRANGEMAX, TRUE, maximum);
    sliderPositions_[sliderId] = SliderPosition(sliderId);
}

void MainWindow::SetSliderPosition(int sliderId, int position) {
    SendMessageW(Control(sliderId), TBM_SETPOS, TRUE, position);
    sliderPositions_[sliderId] = SliderPosition(sliderId);
}

int MainWindow::SliderPosition(int sliderId) const {
    return static_cast<int>(SendMessageW(Control(sliderId), TBM_GETPOS, 0, 0));
}

int MainWindow::SliderMaximum(int sliderId) const {
    return static_cast<int>(SendMessageW(Control(sliderId), TBM_GETRANGEMAX, 0, 0));
}

void MainWindow::SetText(int id, const std::string& text) {
    const int outer = settingText_;
    settingText_ = id;
    SetWindowTextW(Control(id), Wide(text).c_str());
    settingText_ = outer;
    controls_.FitText(window_, id, dpi_, initialDpi_, scroll_.Origin());
}

std::string MainWindow::Text(int id) const {
    const HWND control = Control(id);
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void MainWindow::SetChecked(int boxId, bool checked) {
    SendMessageW(Control(boxId), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool MainWindow::Checked(int boxId) const {
    return SendMessageW(Control(boxId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void MainWindow::SetListEntries(int listId, std::span<const std::string> entries) {
    const HWND list = Control(listId);
    SendMessageW(list, CB_RESETCONTENT, 0, 0);
    for (const std::string& entry : entries) {
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(entry).c_str()));
    }
    listSelections_[listId] = -1;
}

void MainWindow::Select(int listId, int index) {
    SendMessageW(Control(listId), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    listSelections_[listId] = Selection(listId);
}

int MainWindow::Selection(int listId) const {
    return static_cast<int>(SendMessageW(Control(listId), CB_GETCURSEL, 0, 0));
}

void MainWindow::SetToolTip(int id, const std::string& text) {
    toolTips_.Set(window_, Control(id), Wide(text));
}

std::string MainWindow::ToolTip(int id) const {
    return Narrow(toolTips_.Text(window_, Control(id)));
}

void MainWindow::SetEnabled(int id, bool enabled) {
    EnableWindow(Control(id), enabled ? TRUE : FALSE);
}

bool MainWindow::Enabled(int id) const {
    return IsWindowEnabled(Control(id)) != FALSE;
}

void MainWindow::SetBusy(bool busy) {
    if (busy) {
        if (busyDepth_++ == 0) {
            busyInput_.Block(window_);
            UpdateCursor();
        }
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        busyInput_.Allow();
        UpdateCursor();
    }
}

void MainWindow::UpdateCursor() const {
    // At once, not at the next move of the pointer: the window under it sets it as it would.
    POINT cursor = {};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    if (under != nullptr && (under == window_ || IsChild(window_, under))) {
        const LRESULT hit = SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(cursor.x, cursor.y));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    }
}

void MainWindow::Post(std::function<void()> task) {
    tasks_.push_back(std::move(task));
    if (!tasksPosted_ && acting_ == 0 && window_ != nullptr) {
        tasksPosted_ = PostMessageW(window_, kRunPostedTasks, 0, 0) != FALSE;
    }
}

void MainWindow::Repeat(unsigned periodMs, std::function<void()> task) {
    repeated_ = std::move(task);
    if (window_ == nullptr) {
        return;
    }
    if (repeated_) {
        SetTimer(window_, kRepeatTimer, periodMs, nullptr);
    } else {
        KillTimer(window_, kRepeatTimer);
    }
}

void MainWindow::RunPostedTasks() {
    tasksPosted_ = false;
    // Inside an action (a message box's loop): they run once it has returned.
    if (acting_ > 0) {
        return;
    }
    // The ones posted meanwhile wait for the next turn.
    std::deque<std::function<void()>> due;
    due.swap(tasks_);
    for (const std::function<void()>& task : due) {
        Act(task);
    }
}

void MainWindow::Act(const std::function<void()>& call) {
    ++acting_;
    call();
    --acting_;
    if (acting_ == 0 && !tasks_.empty() && !tasksPosted_ && window_ != nullptr) {
        tasksPosted_ = PostMessageW(window_, kRunPostedTasks, 0, 0) != FALSE;
    }
}

void MainWindow::Report(const std::function<void()>& call) {
    if (!Busy()) {
        Act(call);
    }
}

}  // namespace t9l53::win32
