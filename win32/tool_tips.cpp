#include "tool_tips.h"

#include <commctrl.h>

#include <iterator>

namespace t9l53::win32 {
namespace {

TTTOOLINFOW ToolOf(HWND window, HWND control) {
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

}  // namespace

void ToolTips::Set(HWND window, HWND control, const std::wstring& text) {
    if (tips_ == nullptr) {
        if (text.empty()) {
            return;
        }
        tips_ = CreateWindowExW(
            WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE)), nullptr);
        // Long texts (a cause) wrap rather than run across the screen.
        SendMessageW(tips_, TTM_SETMAXTIPWIDTH, 0, 400);
    }
    TTTOOLINFOW tool = ToolOf(window, control);
    SendMessageW(tips_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (!text.empty()) {
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(tips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

std::wstring ToolTips::Text(HWND window, HWND control) const {
    if (tips_ == nullptr) {
        return {};
    }
    // A control without a tool leaves the buffer as it is.
    wchar_t text[512] = {};
    TTTOOLINFOW tool = ToolOf(window, control);
    tool.lpszText = text;
    SendMessageW(tips_, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
    return text;
}

}  // namespace t9l53::win32
