#include "dialog_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "camera_link.h"
#include "camera_parameter_table.h"
#include "seams.h"

namespace t9l53::testing {

void DialogFixture::SetUp() {
    previousDir_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "t9l53-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDir_ = pattern;
    std::filesystem::current_path(workDir_);
    link_.emplace();
    TheParameterTable().Reset();
    SetMessageFunction([this](MessageOwner, const std::string& text, const std::string& caption) {
        messages_.push_back({text, caption});
    });
    SetSleepFunction([this](unsigned ms) { sleeps_.push_back(ms); });
    trace_ = std::make_shared<emu::MemoryTrace>();
}

void DialogFixture::TearDown() {
    dialog_.reset();
    camera_.reset();
    CloseLink();
    adapter_.reset();
    SetMessageFunction({});
    SetSleepFunction({});
    link_.reset();
    std::filesystem::current_path(previousDir_);
    std::error_code ignored;
    std::filesystem::remove_all(workDir_, ignored);
}

void DialogFixture::WriteSettings(const std::string& contents) {
    std::ofstream(workDir_ / "settings.cfg") << contents;
}

void DialogFixture::StartCamera(emu::AdapterOptions options) {
    options.bus.trace = trace_;
    std::string error;
    adapter_ = emu::EmulatedAdapter::Start(options, error);
    ASSERT_TRUE(adapter_) << error;
}

void DialogFixture::SetCameraRegister(std::uint8_t number, std::uint8_t value) {
    adapter_->WithBus([&](emu::I2cBus& bus) {
        const std::uint8_t bytes[] = {0x30, number, value};
        bus.Write(emu::kDefaultCameraAddress, bytes);
    });
    ClearTrace();
}

void DialogFixture::OpenDialogOnCamera(emu::AdapterOptions options,
                                       const CameraValues& cameraValues) {
    WriteSettings();
    StartCamera(std::move(options));
    for (const auto& [number, value] : cameraValues) {
        SetCameraRegister(number, value);
    }
    OpenDialog();
}

CquoringuiT9L53Dlg& DialogFixture::OpenDialog() {
    if (!camera_) {
        camera_ = std::make_unique<Camera>(DefaultLinkState(), TheParameterTable());
    }
    dialog_ = std::make_unique<CquoringuiT9L53Dlg>(*camera_);
    dialog_->OnInitDialog();
    return *dialog_;
}

void DialogFixture::ShowDialog() {
    dialog_->show();
    QApplication::processEvents();
}

std::vector<std::string> DialogFixture::Trace() const {
    return trace_->Lines();
}

void DialogFixture::ClearTrace() {
    trace_->Clear();
}

std::vector<std::string> DialogFixture::Writes() const {
    std::vector<std::string> writes;
    for (const std::string& line : Trace()) {
        if (line.starts_with("W ")) {
            writes.push_back(line);
        }
    }
    return writes;
}

void DialogFixture::TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

}  // namespace t9l53::testing
