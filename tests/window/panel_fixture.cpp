#include "panel_fixture.h"

#include "camera_parameter_table.h"
#include "control_catalogue.h"

namespace t9l53::testing {

void PanelFixture::SetUp() {
    EmulatedCameraFixture::SetUp();
    SetFileDialogFunction([this](const FileDialogRequest& request) {
        requests.push_back(request);
        return answer;
    });
}

void PanelFixture::TearDown() {
    panel_.reset();
    view_.reset();
    SetFileDialogFunction({});
    EmulatedCameraFixture::TearDown();
}

void PanelFixture::OpenPanelOnCamera(emu::AdapterOptions options,
                                     const CameraValues& cameraValues) {
    StartCameraWith(std::move(options), cameraValues);
    OpenPanel();
}

ControlPanel& PanelFixture::OpenPanel() {
    panel_.reset();
    view_ = std::make_unique<RecordingView>();
    panel_ = std::make_unique<ControlPanel>(TheCamera(), *view_);
    view_->Attach(*panel_);
    panel_->Initialise();
    return *panel_;
}

void PanelFixture::ShowPanel() {
    view_->Show();
    view_->RunPosted();
}

void PanelFixture::OpenWindow(emu::AdapterOptions options,
                              const std::function<void(emu::I2cBus&)>& prepare) {
    WriteSettings();
    StartCamera(std::move(options));
    if (prepare) {
        adapter_->WithBus(prepare);
    }
    OpenPanel();
    ShowPanel();
    Forget();
}

void PanelFixture::Forget() {
    ClearTrace();
    messages_.clear();
    sleeps_.clear();
    requests.clear();
}

void PanelFixture::SetRegister(emu::I2cBus& bus, std::uint8_t registerNumber, std::uint8_t value) {
    const std::vector<std::uint8_t> bytes = {0x30, registerNumber, value};
    ASSERT_TRUE(bus.Camera().Write(bytes));
}

std::vector<std::uint8_t> PanelFixture::TableValues() {
    std::vector<std::uint8_t> values;
    for (const ParameterEntry& row : TheParameterTable().Rows()) {
        values.push_back(row.value);
    }
    return values;
}

std::uint8_t PanelFixture::PanelBits() const {
    unsigned bits = 0;
    for (unsigned bit = 0; bit < kValueBitBoxes.size(); ++bit) {
        if (view_->Checked(kValueBitBoxes[bit])) {
            bits |= 1U << bit;
        }
    }
    return static_cast<std::uint8_t>(bits);
}

}  // namespace t9l53::testing
