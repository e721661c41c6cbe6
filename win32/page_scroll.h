// The window's page of controls scrolled inside a smaller client area with the window's own
// scroll bars: where the page starts, what a scroll bar's code or the wheel does to it, and how
// far it moves to bring a control into view. The bars show only while the page is larger.
#pragma once

#include <windows.h>

namespace t9l53::win32 {

class PageScroll {
  public:
    // The page's size and the part of the client area that shows it, in pixels; keeps the
    // origin inside the new range. Returns whether the origin moved.
    bool Resize(HWND window, SIZE page, SIZE view);
    // The page's point at the view's top left corner.
    POINT Origin() const { return origin_; }
    // A WM_HSCROLL or WM_VSCROLL from the window's own bar; whether the origin moved.
    bool OnScrollBar(HWND window, int bar, int code);
    // Wheel steps (WHEEL_DELTA a notch), down or right for negative deltas; whether it moved.
    bool OnWheel(HWND window, int bar, int delta);
    // Moves the least that shows `rect` (client coordinates of the page as it stands now),
    // or its top left part where it is larger than the view; whether the origin moved.
    bool Reveal(HWND window, const RECT& rect);

  private:
    bool MoveTo(HWND window, POINT origin);
    void Update(HWND window) const;

    SIZE page_ = {};
    SIZE view_ = {};
    POINT origin_ = {};
};

}  // namespace t9l53::win32
