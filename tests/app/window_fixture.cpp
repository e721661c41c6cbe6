#include "window_fixture.h"

#include <QApplication>
#include <QTest>

#include "control_catalogue.h"

namespace t9l53 {

void WindowTest::SetUp() {
    DialogFixture::SetUp();
    SetFileDialogFunction([this](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
}

void WindowTest::TearDown() {
    DialogFixture::TearDown();
    SetFileDialogFunction({});
    TheParameterTable().Reset();
}

void WindowTest::OpenWindow(emu::AdapterOptions options,
                            const std::function<void(emu::I2cBus&)>& prepare) {
    WriteSettings();
    StartCamera(std::move(options));
    if (prepare) {
        adapter_->WithBus(prepare);
    }
    OpenDialog();
    ShowDialog();
    Forget();
}

void WindowTest::Forget() {
    ClearTrace();
    messages_.clear();
    sleeps_.clear();
    requests.clear();
}

void WindowTest::SetRegister(emu::I2cBus& bus, std::uint8_t registerNumber, std::uint8_t value) {
    const std::vector<std::uint8_t> bytes = {0x30, registerNumber, value};
    ASSERT_TRUE(bus.Camera().Write(bytes));
}

void WindowTest::Choose(int listId, int index) {
    QComboBox* list = List(listId);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

void WindowTest::Type(int editId, const std::string& text) {
    QTest::keyClicks(Edit(editId), QString::fromStdString(text));
}

}  // namespace t9l53
