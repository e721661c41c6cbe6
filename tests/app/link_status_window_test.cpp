// The Qt window's link status line: its place under the controls and its accessible name.
#include <QLabel>
#include <algorithm>

#include "dialog_fixture.h"

namespace t9l53::testing {
namespace {

class LinkStatusWindowTest : public DialogFixture {
  protected:
    QLabel* StatusLine() const { return dialog_->findChild<QLabel*>("LinkStatus"); }
    std::string StatusText() const { return StatusLine()->text().toStdString(); }
};

TEST_F(LinkStatusWindowTest, LineSitsUnderTheControlsWithItsAccessibleName) {
    WriteSettings();
    StartCamera();
    OpenDialog();
    QLabel* line = StatusLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->accessibleName(), "Link status");
    // In the window's coordinates, once shown (its layout places the page and the line): the
    // line is outside the scrolled page, under it.
    ShowDialog();
    const QRect shown(line->mapTo(dialog_.get(), QPoint(0, 0)), line->size());
    EXPECT_LE(shown.bottom() + 1, dialog_->height());
    EXPECT_GT(shown.height(), 0);
    // Nothing else moved: every control ends above the line.
    int lowest = 0;
    for (const QWidget* child : dialog_->findChildren<QWidget*>()) {
        if (child != line && !child->isWindow() && !child->isAncestorOf(line) &&
            !child->objectName().isEmpty()) {
            lowest = std::max(lowest, child->mapTo(dialog_.get(), QPoint(0, child->height())).y());
        }
    }
    EXPECT_GT(lowest, 0);
    EXPECT_LE(lowest, shown.top());
    EXPECT_EQ(StatusText(), "Camera 0x70 on Kestronel I2C Dongle: answering");
}

}  // namespace
}  // namespace t9l53::testing
