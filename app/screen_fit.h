// The window's fixed layout on a screen too small for it: the controls sit on a page of the
// layout's size inside a scroll area that fills the window. Where the screen's available area
// holds the whole window, the window is exactly the page (no scroll bar: nothing changes); where
// it does not, the window takes that area and the page scrolls.
#pragma once

#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

namespace t9l53 {

class ScreenFit : public QObject {
  public:
    // Puts a page of `layoutSize` into `window` and fits the window to its screen whenever it
    // is shown, framed or moved. The page is where the controls are created.
    ScreenFit(QWidget* window, QSize layoutSize);

    QWidget* Page() const { return page_; }
    QScrollArea* Area() const { return area_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit();

    QWidget* window_;
    QScrollArea* area_;
    QWidget* page_;
    QSize layoutSize_;
};

}  // namespace t9l53
