#include "dialog_controls.h"

#include <commctrl.h>

#include <string>

#include "tab_order.h"
#include "wide_text.h"

namespace t9l53::win32 {
namespace {

// Controls without a number of their own get one from here up: their place in the layout.
constexpr int kFirstUnnumberedId = 3000;
// A drop-down list's height in dialog units includes its open list.
constexpr int kOpenListHeight = 150;

struct WindowClass {
    const wchar_t* name;
    DWORD style;
    DWORD extendedStyle;
};

WindowClass ClassOf(const LayoutItem& item) {
    constexpr DWORD kEdit = WS_TABSTOP | ES_AUTOHSCROLL;
    switch (item.kind) {
        case ControlKind::GroupBox:
            return {WC_BUTTONW, BS_GROUPBOX, WS_EX_TRANSPARENT};
        case ControlKind::Label:
            return {WC_STATICW, SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Slider:
            return {TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS, 0};
        case ControlKind::HexEdit:
            return {WC_EDITW, kEdit | (item.leftAligned ? ES_LEFT : ES_CENTER), WS_EX_CLIENTEDGE};
        case ControlKind::DigitEdit:
            return {WC_EDITW, kEdit | ES_CENTER, WS_EX_CLIENTEDGE};
        case ControlKind::ValueDisplay:
        case ControlKind::InfoField:
            return {WC_EDITW, kEdit | ES_CENTER | WS_DISABLED, WS_EX_CLIENTEDGE};
        case ControlKind::SerialField:
            return {WC_EDITW, kEdit | ES_CENTER | ES_READONLY, 0};
        case ControlKind::CheckBox:
            return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX, 0};
        case ControlKind::DropDownList:
            return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0};
        case ControlKind::PushButton:
            return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON, 0};
        case ControlKind::FlatButton:
            return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON | BS_FLAT, 0};
    }
    return {WC_STATICW, 0, 0};
}

bool TakesFocus(ControlKind kind) {
    return kind != ControlKind::GroupBox && kind != ControlKind::Label;
}

RECT PixelRect(HWND dialog, const LayoutItem& item, int numerator, int denominator, POINT origin) {
    const int height = item.kind == ControlKind::DropDownList ? kOpenListHeight : item.rect.height;
    RECT rect = {item.rect.x, item.rect.y, item.rect.x + item.rect.width, item.rect.y + height};
    MapDialogRect(dialog, &rect);
    rect.left = MulDiv(rect.left, numerator, denominator);
    rect.top = MulDiv(rect.top, numerator, denominator);
    rect.right = MulDiv(rect.right, numerator, denominator);
    rect.bottom = MulDiv(rect.bottom, numerator, denominator);
    OffsetRect(&rect, -origin.x, -origin.y);
    return rect;
}

bool ShowsText(ControlKind kind) {
    switch (kind) {
        case ControlKind::HexEdit:
        case ControlKind::DigitEdit:
        case ControlKind::ValueDisplay:
        case ControlKind::InfoField:
        case ControlKind::SerialField:
            return true;
        default:
            return false;
    }
}

// An edit as wide as its text needs in its font (the layout's widths are for the font the
// design was drawn with; a font at another scale may need a few pixels more): a slider's
// partner grows to the right, into the margin of its group, any other field on both sides.
RECT WidenedForText(const DialogControl& control, RECT rect) {
    if (!ShowsText(control.item->kind)) {
        return rect;
    }
    const int length = GetWindowTextLengthW(control.handle);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control.handle, text.data(), length + 1)));
    const HDC context = GetDC(control.handle);
    const HGDIOBJ previous = SelectObject(
        context, reinterpret_cast<HFONT>(SendMessageW(control.handle, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(control.handle, context);
    // What the edit keeps around its text: borders and margins, whatever its width.
    RECT window = {};
    GetWindowRect(control.handle, &window);
    RECT shown = {};
    SendMessageW(control.handle, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&shown));
    const LONG needed = extent.cx + (window.right - window.left) - (shown.right - shown.left) + 1;
    const LONG missing = needed - (rect.right - rect.left);
    if (missing > 0) {
        if (control.item->kind == ControlKind::HexEdit) {
            rect.right += missing;
        } else {
            rect.left -= missing / 2;
            rect.right += missing - missing / 2;
        }
    }
    return rect;
}

}  // namespace

void DialogControls::Create(HWND dialog, HFONT font) {
    const std::vector<LayoutItem>& layout = WindowLayout();
    // Creation order is Tab order and the stacking order from the top: the controls that take
    // the focus first, then the labels and the group boxes beneath them.
    std::vector<std::size_t> order = TabOrder(layout);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        if (!TakesFocus(layout[i].kind)) {
            order.push_back(i);
        }
    }
    const HINSTANCE instance =
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    controls_.clear();
    controls_.reserve(order.size());
    const std::string* previousGroup = nullptr;
    for (const std::size_t index : order) {
        const LayoutItem& item = layout[index];
        WindowClass windowClass = ClassOf(item);
        // Each group's first control starts a group for the arrow keys (the labels and frames,
        // created after every control, start one that ends the last).
        const std::string* group = TakesFocus(item.kind) ? &item.group : nullptr;
        if (previousGroup == nullptr ? group != nullptr || controls_.empty()
                                     : group == nullptr || *group != *previousGroup) {
            windowClass.style |= WS_GROUP;
        }
        previousGroup = group;
        const int windowId = item.id != 0 ? item.id : kFirstUnnumberedId + static_cast<int>(index);
        const RECT rect = PixelRect(dialog, item, 1, 1, {});
        // Clipped by the siblings above: none paints over the status line when scrolled under it.
        const HWND handle = CreateWindowExW(
            windowClass.extendedStyle, windowClass.name, Wide(item.caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | windowClass.style, rect.left, rect.top,
            rect.right - rect.left, rect.bottom - rect.top, dialog,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(windowId)), instance, nullptr);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (const int limit = TextLimit(item); limit > 0) {
            SendMessageW(handle, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
        }
        if (!item.name.empty()) {
            byName_.emplace(item.name, controls_.size());
        }
        byWindowId_.emplace(windowId, controls_.size());
        controls_.push_back({&item, windowId, handle});
    }
}

void DialogControls::SetFont(HFONT font) {
    for (const DialogControl& control : controls_) {
        SendMessageW(control.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void DialogControls::Place(HWND dialog, int scaleNumerator, int scaleDenominator, POINT origin) {
    HDWP moves = BeginDeferWindowPos(static_cast<int>(controls_.size()));
    for (const DialogControl& control : controls_) {
        const RECT rect = WidenedForText(
            control, PixelRect(dialog, *control.item, scaleNumerator, scaleDenominator, origin));
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
        if (moves != nullptr) {
            moves = DeferWindowPos(moves, control.handle, nullptr, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, flags);
        } else {
            SetWindowPos(control.handle, nullptr, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, flags);
        }
    }
    if (moves != nullptr) {
        EndDeferWindowPos(moves);
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

void DialogControls::FitText(HWND dialog, int layoutId, int scaleNumerator, int scaleDenominator,
                             POINT origin) const {
    const DialogControl* control = FromWindowId(layoutId);
    if (control == nullptr) {
        return;
    }
    const RECT rect = WidenedForText(
        *control, PixelRect(dialog, *control->item, scaleNumerator, scaleDenominator, origin));
    SetWindowPos(control->handle, nullptr, rect.left, rect.top, rect.right - rect.left,
                 rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND DialogControls::Handle(int layoutId) const {
    const DialogControl* control = FromWindowId(layoutId);
    return control != nullptr && control->item->id == layoutId ? control->handle : nullptr;
}

HWND DialogControls::Handle(std::string_view name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : controls_[found->second].handle;
}

const DialogControl* DialogControls::FromWindowId(int windowId) const {
    const auto found = byWindowId_.find(windowId);
    return found == byWindowId_.end() ? nullptr : &controls_[found->second];
}

}  // namespace t9l53::win32
