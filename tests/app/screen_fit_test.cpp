// The window on a real X screen under a window manager (screen_fit.sh runs this on Xvfb with
// openbox, at the size named by T9L53_SCREEN_SIZE): on a screen that holds the window nothing
// changes; on a smaller one the window fits the screen's available area and every control can
// be scrolled into view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>

#include "camera.h"
#include "dialog_units.h"
#include "quorin_gui_dlg.h"
#include "window_layout.h"

namespace t9l53 {
namespace {

QRect GlobalRect(const QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// Waits (at most 10 s, then 2 s) until the window manager has framed the window and the fit
// has settled.
void WaitUntilFramed(const QWidget& window) {
    for (int step = 0; step < 1000 && window.frameGeometry() == window.geometry(); ++step) {
        QTest::qWait(10);
    }
    const QRect available = window.screen()->availableGeometry();
    for (int step = 0; step < 200 && !available.contains(window.frameGeometry()); ++step) {
        QTest::qWait(10);
    }
    // The window fits itself once more shortly after it is shown; the window manager then
    // resizes its frame.
    QTest::qWait(800);
}

// Moves the scroll bars as a user would, the least that brings `rect` (page coordinates) into
// the viewport; the bars' ranges decide whether that is possible.
void ScrollTo(QScrollArea& area, const QRect& rect) {
    const QSize viewport = area.viewport()->size();
    QScrollBar* horizontal = area.horizontalScrollBar();
    QScrollBar* vertical = area.verticalScrollBar();
    horizontal->setValue(
        std::clamp(horizontal->value(), rect.right() + 1 - viewport.width(), rect.left()));
    vertical->setValue(
        std::clamp(vertical->value(), rect.bottom() + 1 - viewport.height(), rect.top()));
}

TEST(ScreenFitTest, EveryControlIsReachableAndALargeScreenChangesNothing) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QSize screenSize = screen->size();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height()),
              qEnvironmentVariable("T9L53_SCREEN_SIZE"));

    CquoringuiT9L53Dlg dialog;
    // The controls' area and, under it, the link status line.
    const QSize layoutSize = DialogUnits(dialog.font()).SizeInPixels(kMainWindowSize) +
                             QSize(0, dialog.fontMetrics().height() + 4);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    WaitUntilFramed(dialog);
    const QRect available = screen->availableGeometry();
    const QSize frame = dialog.frameGeometry().size() - dialog.geometry().size();
    ASSERT_GT(frame.height(), 0) << "the window manager drew no title bar";
    auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const auto* line = dialog.findChild<QLabel*>(QStringLiteral("LinkStatus"));
    ASSERT_NE(line, nullptr);
    // The link status line is in view, under the page's view, wherever the page is scrolled.
    const auto expectLineShown = [&] {
        EXPECT_TRUE(available.contains(GlobalRect(line))) << "status line off the screen";
        EXPECT_TRUE(GlobalRect(&dialog).contains(GlobalRect(line))) << "status line cut";
        EXPECT_GE(GlobalRect(line).top(), GlobalRect(area).bottom()) << "status line covered";
        EXPECT_GT(line->height(), 0);
    };
    expectLineShown();

    if ((layoutSize + frame).width() <= available.width() &&
        (layoutSize + frame).height() <= available.height()) {
        EXPECT_EQ(dialog.size(), layoutSize);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(area->verticalScrollBar()->isVisible());
        EXPECT_EQ(GlobalRect(area->widget()) | GlobalRect(line->parentWidget()),
                  GlobalRect(&dialog));
        return;
    }
    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << "frame " << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    EXPECT_LT(dialog.width(), layoutSize.width());
    int checked = 0;
    for (const LayoutItem& item : WindowLayout()) {
        if (item.name.empty()) {
            continue;
        }
        QWidget* control = dialog.Control(item.name);
        ASSERT_NE(control, nullptr) << item.name;
        // A control reaching past the page's edge is cut there on any screen.
        const QRect onPage = control->geometry() & area->widget()->rect();
        ScrollTo(*area, onPage);
        QApplication::processEvents();
        const QRect shown = GlobalRect(control) & GlobalRect(area->widget());
        EXPECT_TRUE(GlobalRect(area->viewport()).contains(shown)) << item.name << " not in view";
        EXPECT_TRUE(available.contains(shown)) << item.name << " off the screen";
        expectLineShown();
        ++checked;
    }
    EXPECT_EQ(checked, static_cast<int>(std::count_if(
                           WindowLayout().begin(), WindowLayout().end(),
                           [](const LayoutItem& item) { return !item.name.empty(); })));
}

}  // namespace
}  // namespace t9l53
