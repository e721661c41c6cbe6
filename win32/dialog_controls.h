// The main window's controls, made from the layout table inside the dialog: positions in dialog
// units converted by MapDialogRect, created in Tab order, each with a window identifier (the
// layout's own number, or one given here to the controls that have none).
#pragma once

#include <windows.h>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "window_layout.h"

namespace t9l53::win32 {

struct DialogControl {
    const LayoutItem* item;
    int windowId;
    HWND handle;
};

class DialogControls {
  public:
    // Creates every control of WindowLayout() in `dialog`, in `font`.
    void Create(HWND dialog, HFONT font);
    // Places every control from its dialog units at a scale (after a change of monitor), the
    // page's point `origin` at the dialog's top left corner (scrolled).
    void Place(HWND dialog, int scaleNumerator, int scaleDenominator, POINT origin);
    void SetFont(HFONT font);
    // Places the edit again after its text changed: as wide as the text needs, at least as wide
    // as its layout place.
    void FitText(HWND dialog, int layoutId, int scaleNumerator, int scaleDenominator,
                 POINT origin) const;

    // By layout number ("1091") or by object name for the controls without one; null if none.
    HWND Handle(int layoutId) const;
    HWND Handle(std::string_view name) const;
    const DialogControl* FromWindowId(int windowId) const;
    const std::vector<DialogControl>& All() const { return controls_; }

  private:
    std::vector<DialogControl> controls_;
    std::unordered_map<std::string_view, std::size_t> byName_;
    std::unordered_map<int, std::size_t> byWindowId_;
};

}  // namespace t9l53::win32
