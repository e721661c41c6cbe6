// The control dialog started against the emulated adapter and camera, offscreen, with the
// message, sleep and file dialog seams captured. Each test gets a fresh camera and window.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera_parameter_table.h"
#include "emulated_adapter.h"
#include "mode_controls.h"
#include "quorin_gui_dlg.h"
#include "seams.h"

namespace t9l53 {

struct ShownMessage {
    std::string text;
    std::string caption;
    bool operator==(const ShownMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ShownMessage& message) {
    return out << '"' << message.text << "\" (" << message.caption << ')';
}

class WindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (QApplication::instance() == nullptr) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char name[] = "t9l53_app_tests";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);  // lives for the whole test program
        }
    }

    void SetUp() override {
        previousMessages_ = SetMessageFunction(
            [this](MessageOwner, const std::string& text, const std::string& caption) {
                messages.push_back({text, caption});
            });
        previousSleep_ = SetSleepFunction([this](unsigned ms) {
            sleeps.push_back(ms);
            if (onSleep) {
                onSleep(ms);
            }
        });
        previousDialog_ = SetFileDialogFunction([this](const FileDialogRequest& request) {
            requests.push_back(request);
            return answer;
        });
        TheParameterTable().Reset();
        MatrixEditsArmed = true;
    }

    void TearDown() override {
        dialog.reset();
        adapter.reset();
        SetMessageFunction(previousMessages_);
        SetSleepFunction(previousSleep_);
        SetFileDialogFunction(previousDialog_);
        TheParameterTable().Reset();
    }

    // Starts the camera, lets `prepare` set registers behind the program's back, then opens the
    // window as the program does (connect, probe, read, refresh, first show) and forgets what
    // that start-up did, so that each test sees only its own traffic, waits and messages.
    void OpenWindow(emu::AdapterOptions options = {},
                    const std::function<void(emu::I2cBus&)>& prepare = {}) {
        options.bus.trace = trace;
        std::string error;
        adapter = emu::EmulatedAdapter::Start(options, error);
        ASSERT_TRUE(adapter) << error;
        if (prepare) {
            adapter->WithBus(prepare);
        }
        dialog = std::make_unique<CquoringuiT9L53Dlg>();
        dialog->OnInitDialog();
        dialog->show();
        QApplication::processEvents();
        Forget();
    }

    void Forget() {
        trace->Clear();
        messages.clear();
        sleeps.clear();
        requests.clear();
    }

    // A register set behind the program's back: no trace, no faults.
    static void SetRegister(emu::I2cBus& bus, std::uint8_t registerNumber, std::uint8_t value) {
        const std::vector<std::uint8_t> bytes = {0x30, registerNumber, value};
        ASSERT_TRUE(bus.Camera().Write(bytes));
    }

    std::uint8_t CameraRegister(std::uint8_t number) { return adapter->CameraRegister(number); }
    std::vector<std::string> Trace() const { return trace->Lines(); }

    QCheckBox* Box(int id) const { return dialog->CheckBox(id); }
    QLineEdit* Edit(int id) const { return dialog->Edit(id); }
    QComboBox* List(int id) const { return dialog->List(id); }
    QPushButton* Button(int id) const { return dialog->Button(id); }
    QSlider* Slider(int id) const { return dialog->Slider(id); }
    std::string Text(int id) const { return Edit(id)->text().toStdString(); }

    // What a user's choice in a drop-down list does: the selection moves, then `activated`.
    void Choose(int listId, int index) {
        QComboBox* list = List(listId);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    static std::vector<std::uint8_t> TableValues() {
        std::vector<std::uint8_t> values;
        for (const ParameterEntry& row : TheParameterTable().Rows()) {
            values.push_back(row.value);
        }
        return values;
    }

    // The register panel's eight boxes as a byte (bit k from its box).
    std::uint8_t PanelBits() const;
    // Sets an edit's text as typing would, one character at a time.
    void Type(int editId, const std::string& text);

    std::shared_ptr<emu::MemoryTrace> trace = std::make_shared<emu::MemoryTrace>();
    std::unique_ptr<emu::EmulatedAdapter> adapter;
    std::unique_ptr<CquoringuiT9L53Dlg> dialog;
    std::vector<ShownMessage> messages;
    std::vector<unsigned> sleeps;
    std::function<void(unsigned)> onSleep;
    std::vector<FileDialogRequest> requests;
    std::optional<std::string> answer;

  private:
    MessageFunction previousMessages_;
    SleepFunction previousSleep_;
    FileDialogFunction previousDialog_;
};

}  // namespace t9l53
