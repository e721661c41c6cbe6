#include "page_scroll.h"

#include <algorithm>

namespace t9l53::win32 {
namespace {

// A line step of a bar or a wheel notch: a fifteenth of the view, at least a few pixels.
int LineStep(int view) {
    return std::max(view / 15, 8);
}

}  // namespace

bool PageScroll::Resize(HWND window, SIZE page, SIZE view) {
    page_ = page;
    view_ = {std::max<LONG>(view.cx, 1), std::max<LONG>(view.cy, 1)};
    const POINT kept = origin_;
    const bool moved = MoveTo(window, kept);
    Update(window);
    return moved;
}

bool PageScroll::OnScrollBar(HWND window, int bar, int code) {
    const bool vertical = bar == SB_VERT;
    const int view = vertical ? view_.cy : view_.cx;
    const int range = (vertical ? page_.cy : page_.cx) - view;
    const int now = vertical ? origin_.y : origin_.x;
    int next = now;
    switch (code) {
        case SB_LINEUP:
            next = now - LineStep(view);
            break;
        case SB_LINEDOWN:
            next = now + LineStep(view);
            break;
        case SB_PAGEUP:
            next = now - view;
            break;
        case SB_PAGEDOWN:
            next = now + view;
            break;
        case SB_TOP:
            next = 0;
            break;
        case SB_BOTTOM:
            next = range;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: {
            SCROLLINFO info = {sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
            GetScrollInfo(window, bar, &info);
            next = info.nTrackPos;
            break;
        }
        default:
            return false;
    }
    return MoveTo(window, vertical ? POINT{origin_.x, next} : POINT{next, origin_.y});
}

bool PageScroll::OnWheel(HWND window, int bar, int delta) {
    const bool vertical = bar == SB_VERT;
    const int step = LineStep(vertical ? view_.cy : view_.cx) * 3;
    const int by = -delta * step / WHEEL_DELTA;
    return MoveTo(window,
                  vertical ? POINT{origin_.x, origin_.y + by} : POINT{origin_.x + by, origin_.y});
}

bool PageScroll::Reveal(HWND window, const RECT& rect) {
    // In page coordinates.
    const LONG left = rect.left + origin_.x;
    const LONG top = rect.top + origin_.y;
    const LONG right = rect.right + origin_.x;
    const LONG bottom = rect.bottom + origin_.y;
    POINT next = origin_;
    if (right > next.x + view_.cx) {
        next.x = right - view_.cx;
    }
    if (left < next.x) {
        next.x = left;
    }
    if (bottom > next.y + view_.cy) {
        next.y = bottom - view_.cy;
    }
    if (top < next.y) {
        next.y = top;
    }
    return MoveTo(window, next);
}

bool PageScroll::MoveTo(HWND window, POINT origin) {
    const POINT limit = {std::max<LONG>(page_.cx - view_.cx, 0),
                         std::max<LONG>(page_.cy - view_.cy, 0)};
    const POINT next = {std::clamp<LONG>(origin.x, 0, limit.x),
                        std::clamp<LONG>(origin.y, 0, limit.y)};
    if (next.x == origin_.x && next.y == origin_.y) {
        return false;
    }
    origin_ = next;
    Update(window);
    return true;
}

void PageScroll::Update(HWND window) const {
    // A bar whose page covers its range hides itself.
    SCROLLINFO horizontal = {sizeof horizontal,
                             SIF_RANGE | SIF_PAGE | SIF_POS,
                             0,
                             static_cast<int>(page_.cx) - 1,
                             static_cast<UINT>(view_.cx),
                             static_cast<int>(origin_.x),
                             0};
    SetScrollInfo(window, SB_HORZ, &horizontal, TRUE);
    SCROLLINFO vertical = {sizeof vertical,
                           SIF_RANGE | SIF_PAGE | SIF_POS,
                           0,
                           static_cast<int>(page_.cy) - 1,
                           static_cast<UINT>(view_.cy),
                           static_cast<int>(origin_.y),
                           0};
    SetScrollInfo(window, SB_VERT, &vertical, TRUE);
}

}  // namespace t9l53::win32
