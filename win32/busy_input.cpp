#include "busy_input.h"

namespace t9l53::win32 {
namespace {

// One blocked window per thread: the hook procedure has no context of its own.
thread_local HWND blockedWindow = nullptr;

bool IsUserInput(UINT message) {
    // Pointer moves pass: the cursor over the window is set from them.
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message > WM_MOUSEMOVE && message <= WM_MOUSELAST) ||
           (message > WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

LRESULT CALLBACK DropBlockedInput(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        if (blockedWindow != nullptr && IsUserInput(message->message) &&
            (message->hwnd == blockedWindow || IsChild(blockedWindow, message->hwnd))) {
            message->message = WM_NULL;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void BusyInput::Block(HWND window) {
    blockedWindow = window;
    if (hook_ == nullptr) {
        hook_ = SetWindowsHookExW(WH_GETMESSAGE, DropBlockedInput, nullptr, GetCurrentThreadId());
    }
}

void BusyInput::Allow() {
    if (hook_ != nullptr) {
        UnhookWindowsHookEx(hook_);
        hook_ = nullptr;
    }
    blockedWindow = nullptr;
}

}  // namespace t9l53::win32
