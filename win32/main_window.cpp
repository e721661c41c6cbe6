#include "main_window.h"

#include <commctrl.h>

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
            if (lParam != 0) {
                OnScroll(reinterpret_cast<HWND>(lParam));
            }
            return TRUE;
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
    controls_.Create(window_, templateFont_);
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
    // The template's client area holds the controls; the window grows by the line under them.
    RECT frame = {};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + StatusLineHeight(window_, templateFont_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceStatusLine(1, 1);
}

void MainWindow::PlaceStatusLine(int scaleNumerator, int scaleDenominator) {
    // Under the controls, one dialog base unit in from either side, as on Linux.
    RECT line = {4, kMainWindowSize.height, kMainWindowSize.width - 4, kMainWindowSize.height};
    MapDialogRect(window_, &line);
    const HFONT font = scaledFont_ != nullptr ? scaledFont_ : templateFont_;
    line.left = MulDiv(line.left, scaleNumerator, scaleDenominator);
    line.top = MulDiv(line.top, scaleNumerator, scaleDenominator);
    line.right = MulDiv(line.right, scaleNumerator, scaleDenominator);
    SetWindowPos(statusLine_, nullptr, line.left, line.top, line.right - line.left,
                 StatusLineHeight(window_, font), SWP_NOZORDER | SWP_NOACTIVATE);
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
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    controls_.Place(window_, scaledFont_, dpi, initialDpi_);
    SendMessageW(statusLine_, WM_SETFONT, reinterpret_cast<WPARAM>(scaledFont_), FALSE);
    PlaceStatusLine(dpi, initialDpi_);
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
