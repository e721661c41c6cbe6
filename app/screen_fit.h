// The window's fixed layout on a screen too small for it: the controls sit on a page of the
// layout's size inside a scroll area, and a footer of fixed height stays under it, in view.
// Where the screen's available area holds the whole window, the window is exactly the page and
// the footer (no scroll bar: nothing changes); where it does not, the window takes that area
// and the page scrolls above the footer.
#pragma once

#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

namespace t9l53 {

class ScreenFit : public QObject {
  public:
    // Puts a page of `pageSize` and a footer `footerHeight` high into `window` and fits the
    // window to its screen whenever it is shown, framed or moved. The page is where the
    // controls are created.
    ScreenFit(QWidget* window, QSize pageSize, int footerHeight);

    QWidget* Page() const { return page_; }
    QWidget* Footer() const { return footer_; }
    QScrollArea* Area() const { return area_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Fit();

    QWidget* window_;
    QScrollArea* area_;
    QWidget* page_;
    QWidget* footer_;
    QSize layoutSize_;
};

}  // namespace t9l53
