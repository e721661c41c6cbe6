// Converts dialog units to pixels from a dialog font, as the dialog manager does.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

#include "window_layout.h"

namespace t9l53 {

class DialogUnits {
  public:
    explicit DialogUnits(const QFont& font);

    int BaseWidth() const { return baseWidth_; }    // average character width in pixels
    int BaseHeight() const { return baseHeight_; }  // font height in pixels

    QRect ToPixels(const DialogRect& rect) const;
    QSize SizeInPixels(const DialogRect& rect) const { return ToPixels(rect).size(); }

  private:
    int baseWidth_;
    int baseHeight_;
};

// The font the windows are laid out in: the classic dialog font where it exists, else a close
// sans-serif, 8 point.
QFont DialogFont();

}  // namespace t9l53
