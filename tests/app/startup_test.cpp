// The Qt window's start-up: repaints cost no bus transaction, and the whole program ends on
// Escape and on Enter in an edit.
#include <QApplication>
#include <QTest>
#include <QTimer>

#include "camera_link.h"
#include "dialog_fixture.h"
#include "quorin_gui_app.h"

namespace t9l53::testing {
namespace {

using ::testing::IsEmpty;

class StartupTest : public DialogFixture {};

TEST_F(StartupTest, TenFullRepaintsCostNoBusTransaction) {
    WriteSettings();
    StartCamera();
    OpenDialog();
    ShowDialog();
    ClearTrace();
    for (int repaint = 0; repaint < 10; ++repaint) {
        panel_->DrawAllSliders();
        dialog_->grab();
        QApplication::processEvents();
    }
    EXPECT_THAT(Trace(), IsEmpty());
}

// Runs the whole program (start, modal window, end) and presses `key` in the window.
void RunProgramAndPress(int key, const char* widgetName) {
    QTimer::singleShot(0, [key, widgetName] {
        QWidget* window = QApplication::activeModalWidget();
        ASSERT_NE(window, nullptr);
        QWidget* target = widgetName ? window->findChild<QWidget*>(widgetName) : window;
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    });
    CquoringuiT9L53App program;
    EXPECT_FALSE(program.InitInstance());
}

TEST_F(StartupTest, EscapeEndsTheProgramAndReleasesTheAdapter) {
    WriteSettings();
    StartCamera();
    RunProgramAndPress(Qt::Key_Escape, nullptr);
    // The adapter is free again: a new access opens it and reads.
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0xFF, value), kAccessOk);
    EXPECT_EQ(value, 0x01);
}

TEST_F(StartupTest, EnterInAnEditEndsTheProgram) {
    WriteSettings();
    StartCamera();
    RunProgramAndPress(Qt::Key_Return, "1010");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace t9l53::testing
