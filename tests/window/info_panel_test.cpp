// The info panel's fields, from the table and from the camera's serial number.
#include <fstream>

#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

class InfoPanelTest : public PanelFixture {};

struct IdentityCase {
    std::uint8_t type;
    std::uint8_t frameRate;
    std::uint8_t minor;
    std::uint8_t major;
    const char* typeText;
    const char* frameRateText;
    const char* versionText;
};

TEST_F(InfoPanelTest, FieldsDecodeTheIdentityRows) {
    WriteSettings();
    StartCamera();
    OpenPanel();
    // The emulated camera's own identity first.
    EXPECT_EQ(view_->Text(kCameraTypeField), "AHD 30fps");
    EXPECT_EQ(view_->Text(kFramerateField), "30 Hz");
    EXPECT_EQ(view_->Text(kFirmwareVersionField), "1.23");
    for (const IdentityCase& c : {IdentityCase{2, 25, 23, 1, "TVI 25fps", "25 Hz", "1.23"},
                                  IdentityCase{0, 0, 0, 0, "Unknown", "0 Hz", "0.0"},
                                  IdentityCase{5, 255, 7, 10, "Unknown", "255 Hz", "10.7"},
                                  IdentityCase{1, 30, 0, 2, "TVI 30fps", "30 Hz", "2.0"},
                                  IdentityCase{4, 25, 1, 1, "AHD 25fps", "25 Hz", "1.1"}}) {
        CameraParameterTable& table = panel_->Table();
        table.Store(CameraType, c.type);
        table.Store(FrameRate, c.frameRate);
        table.Store(FirmwareMinor, c.minor);
        table.Store(FirmwareMajor, c.major);
        panel_->ShowCameraInfo();
        EXPECT_EQ(view_->Text(kCameraTypeField), c.typeText);
        EXPECT_EQ(view_->Text(kFramerateField), c.frameRateText);
        EXPECT_EQ(view_->Text(kFirmwareVersionField), c.versionText);
    }
}

TEST_F(InfoPanelTest, SerialNumberShowsByteFifteenFirst) {
    const auto state = workDir_ / "camera";
    std::filesystem::create_directories(state);
    std::ofstream serial(state / "serial.bin", std::ios::binary);
    for (char byte = 0; byte < 16; ++byte) {
        serial.put(byte);
    }
    serial.close();
    WriteSettings();
    emu::AdapterOptions options;
    options.stateDir = state.string();
    StartCamera(options);
    OpenPanel();
    EXPECT_EQ(view_->Text(kSerialNumberField), "0x0F0E0D0C0B0A09080706050403020100");
    EXPECT_TRUE(view_->ToolTip(kSerialNumberField).empty());
}

TEST_F(InfoPanelTest, FailedSerialReadShowsZerosAndTheStatusInTheTooltip) {
    WriteSettings();
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x25}};
    StartCamera(options);
    OpenPanel();
    EXPECT_EQ(view_->Text(kSerialNumberField), "0x" + std::string(32, '0'));
    EXPECT_EQ(view_->ToolTip(kSerialNumberField), "Reading serial number failed 0x1005");
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace t9l53::testing
