// The Qt window's link status line: its place under the controls and its accessible name.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "adapter_watch.h"
#include "camera_link.h"
#include "dialog_fixture.h"
#include "emulated_i2c_dev.h"
#include "hex_text.h"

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

// The window's own timer looks for a bus that was not there at start-up; the test runs the timer's
// period at once rather than waiting for it.
TEST_F(LinkStatusWindowTest, TheWindowsTimerFindsABusMissingAtStartUp) {
    WriteSettings("dongle = I2CDEV\nbus = 3\n");
    emu::AdapterOptions none;
    none.noAdapter = true;
    StartCamera(none);
    OpenDialog();
    ShowDialog();
    auto* timer = dialog_->findChild<QTimer*>("repeatTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), static_cast<int>(kAdapterLookPeriodMs));
    EXPECT_TRUE(StatusText().starts_with("No adapter: ")) << StatusText();
    EXPECT_NE(StatusText().find("the window connects by itself"), std::string::npos)
        << StatusText();
    const std::size_t startMessages = messages_.size();

    adapter_.reset();
    emu::I2cDevOptions options;
    options.bus.trace = trace_;
    std::string error;
    const auto bus = emu::EmulatedI2cDev::Start(options, error);
    ASSERT_TRUE(bus) << error;
    bus->WithBus([](emu::I2cBus& i2c) {
        const std::vector<std::uint8_t> bytes = {0x30, 0x00, 0x5A};  // Brightness
        ASSERT_TRUE(i2c.Camera().Write(bytes));
    });
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    EXPECT_EQ(dialog_->Slider(1005)->value(), 0x5A);
    EXPECT_EQ(dialog_->Edit(1010)->text(), "0x5A");
    EXPECT_TRUE(StatusText().starts_with("Adapter plugged in again: reconnected")) << StatusText();
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(messages_.size(), startMessages);
    for (const std::string& line : Trace()) {
        EXPECT_FALSE(line.starts_with("W ")) << line;
    }
    dialog_.reset();
    panel_.reset();
    CloseLink();
}

// The cable comes out during a drag of a real slider: no message box, the line says so; the
// window's timer then finds the adapter back, and the slider shows the camera's value, not the
// one dragged to while it was out (that write is not made again).
TEST_F(LinkStatusWindowTest, ADragDuringAnUnplugOpensNoBoxAndTheTimerReconnects) {
    emu::AdapterOptions options;
    options.cable.unplugAt = 1 + 110 + 1 + 2;  // the drag's second write
    StartCameraWith(options, {{0x00, 0x40}});
    OpenDialog();
    ShowDialog();
    auto* timer = dialog_->findChild<QTimer*>("repeatTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    QSlider* brightness = dialog_->Slider(1005);
    brightness->setFocus();
    for (int step = 0; step < 5; ++step) {
        QTest::keyClick(brightness, Qt::Key_Right);
    }
    EXPECT_EQ(brightness->value(), 0x45);
    EXPECT_THAT(messages_, ::testing::IsEmpty());
    EXPECT_EQ(StatusText(), kAdapterUnpluggedLine);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), static_cast<int>(kAdapterLookPeriodMs));

    ASSERT_NO_FATAL_FAILURE(AwaitPull(adapter_->DeviceNode()));
    std::string error;
    ASSERT_TRUE(adapter_->Replug(error)) << error;
    ClearTrace();
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout"));
    QCoreApplication::processEvents();
    EXPECT_EQ(brightness->value(), adapter_->CameraRegister(0x00));
    EXPECT_EQ(dialog_->Edit(1010)->text().toStdString(),
              FormatHex(adapter_->CameraRegister(0x00), 2));
    EXPECT_TRUE(StatusText().starts_with("Adapter plugged in again: reconnected")) << StatusText();
    EXPECT_FALSE(timer->isActive());
    EXPECT_THAT(Writes(), ::testing::IsEmpty());
    EXPECT_THAT(messages_, ::testing::IsEmpty());
}

}  // namespace
}  // namespace t9l53::testing
