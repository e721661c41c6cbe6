// The shown control dialog on the emulated camera, for the tests of its handlers: the file
// dialog seam answered, and the controls reached by identifier.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "camera_parameter_table.h"
#include "dialog_fixture.h"
#include "seams.h"

namespace t9l53 {

using ShownMessage = testing::CapturedMessage;

class WindowTest : public testing::DialogFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the camera, lets `prepare` set registers behind the program's back, then opens and
    // shows the window as the program does and forgets what that start-up did, so that each
    // test sees only its own traffic, waits and messages.
    void OpenWindow(emu::AdapterOptions options = {},
                    const std::function<void(emu::I2cBus&)>& prepare = {});
    void Forget();

    // A register set behind the program's back: no trace, no faults.
    static void SetRegister(emu::I2cBus& bus, std::uint8_t registerNumber, std::uint8_t value);

    QCheckBox* Box(int id) const { return dialog_->CheckBox(id); }
    QLineEdit* Edit(int id) const { return dialog_->Edit(id); }
    QComboBox* List(int id) const { return dialog_->List(id); }
    QPushButton* Button(int id) const { return dialog_->Button(id); }
    QSlider* Slider(int id) const { return dialog_->Slider(id); }
    std::string Text(int id) const { return Edit(id)->text().toStdString(); }

    // What a user's choice in a drop-down list does: the selection moves, then `activated`.
    void Choose(int listId, int index);
    // Keys `text` into an edit after what it holds, one character at a time.
    void Type(int editId, const std::string& text);

    std::vector<FileDialogRequest> requests;
    std::optional<std::string> answer;
};

}  // namespace t9l53
