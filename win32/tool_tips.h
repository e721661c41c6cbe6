// The texts shown when the pointer rests on a control: one tooltip control of the common
// controls for the window, a tool per control that has a text.
#pragma once

#include <windows.h>

#include <string>

namespace t9l53::win32 {

class ToolTips {
  public:
    ToolTips() = default;
    ToolTips(const ToolTips&) = delete;
    ToolTips& operator=(const ToolTips&) = delete;

    // `control`'s text from now on; an empty text takes its tool away.
    void Set(HWND window, HWND control, const std::wstring& text);
    // The text `control` of `window` shows; empty for none.
    std::wstring Text(HWND window, HWND control) const;

  private:
    HWND tips_ = nullptr;  // made with the first text; destroyed with its owner window
};

}  // namespace t9l53::win32
