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
    EXPECT_EQ(line->geometry().bottom() + 1 <= dialog_->height(), true);
    // Nothing else moved: every other control ends above the line.
    int lowest = 0;
    for (const QWidget* child : dialog_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child != line && !child->isWindow()) {
            lowest = std::max(lowest, child->geometry().bottom());
        }
    }
    EXPECT_LE(lowest, line->geometry().top());
    EXPECT_EQ(StatusText(), "Camera 0x70 on Kestronel I2C Dongle: answering");
}

}  // namespace
}  // namespace t9l53::testing
