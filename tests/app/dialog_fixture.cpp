#include "dialog_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace t9l53::testing {

void DialogFixture::TearDown() {
    dialog_.reset();
    panel_.reset();
    EmulatedCameraFixture::TearDown();
}

void DialogFixture::OpenDialogOnCamera(emu::AdapterOptions options,
                                       const CameraValues& cameraValues) {
    StartCameraWith(std::move(options), cameraValues);
    OpenDialog();
}

CquoringuiT9L53Dlg& DialogFixture::OpenDialog() {
    dialog_.reset();
    panel_.reset();
    dialog_ = std::make_unique<CquoringuiT9L53Dlg>();
    panel_ = std::make_unique<ControlPanel>(TheCamera(), *dialog_);
    dialog_->Attach(*panel_);
    panel_->Initialise();
    return *dialog_;
}

void DialogFixture::ShowDialog() {
    dialog_->show();
    QApplication::processEvents();
}

void DialogFixture::TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

}  // namespace t9l53::testing
