// The window's link status line against the emulated camera: what it says after a failed start-up
// read and after failed connections; the start-up messages' causes.
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::HasSubstr;

constexpr const char* kOpensWithDefaults =
    "The window opens with the program's default values; nothing shown is from the camera.";

class LinkStatusWindowTest : public PanelFixture {
  protected:
    std::string StatusText() const { return view_->StatusLine(); }
};

TEST_F(LinkStatusWindowTest, FailedStartUpReadNamesTheRowsLeftAtDefaults) {
    WriteSettings();
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};
    StartCamera(options);
    OpenPanel();
    EXPECT_EQ(StatusText(),
              "Registers from 0x0A on were not read from the camera: they show the program's "
              "defaults");
}

TEST_F(LinkStatusWindowTest, NoAdapterIsSaidInTheMessageTheLineAndOnceOnStandardError) {
    WriteSettings();
    emu::AdapterOptions options;
    options.noAdapter = true;
    StartCamera(options);
    ::testing::internal::CaptureStderr();
    OpenPanel();
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string cause = "no adapter: no USB device 1209:0001 is connected";
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, std::string("Could not access Camera, continue anyway\n") + cause +
                                     "\n" + kOpensWithDefaults);
    EXPECT_EQ(messages_[0].caption, "ERROR");
    EXPECT_EQ(err, "quorin_gui_T9L53: " + cause + "\n");
    EXPECT_EQ(StatusText(), "No adapter: no USB device 1209:0001 is connected");
}

// One write the camera refuses, then a good access: the line says the failure with the register
// and its consequence, and answering again after the good one; neither costs a transaction.
TEST_F(LinkStatusWindowTest, AFailedSliderWriteIsSaidUntilAGoodAccess) {
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x30, 0x00}};  // writes to Brightness
    OpenPanelOnCamera(options, {});
    ShowPanel();
    EXPECT_EQ(StatusText(), "Camera 0x70 on Kestronel I2C Dongle: answering");
    ClearTrace();

    view_->MoveSlider(1005, 0x1F);  // Brightness
    ASSERT_THAT(Trace(), ::testing::ElementsAre(::testing::StartsWith("W 70 30 00 1F")));
    EXPECT_THAT(Trace()[0], HasSubstr("NACK"));
    EXPECT_THAT(messages_, ::testing::IsEmpty());
    EXPECT_EQ(StatusText(),
              "Last write to register 0x00 (Brightness) failed: the camera did not acknowledge; "
              "the window may show values the camera does not have");

    ClearTrace();
    view_->MoveSlider(1006, 0x2A);  // Contrast
    EXPECT_THAT(Writes(), ::testing::ElementsAre("W 70 30 01 2A"));
    EXPECT_EQ(StatusText(), "Camera 0x70 on Kestronel I2C Dongle: answering");
}

struct ConnectCase {
    const char* settings;
    const char* cause;
};

class ConnectCauseTest : public LinkStatusWindowTest,
                         public ::testing::WithParamInterface<ConnectCase> {};

// Adapter kinds whose library is not installed: the design's line, the cause, what happens now.
TEST_P(ConnectCauseTest, ConnectionMessageCarriesTheCause) {
    WriteSettings(GetParam().settings);
    StartCamera();
    OpenPanel();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_[0].text, std::string("Could not connect to I2C Dongle!\n") +
                                     GetParam().cause + "\n" + kOpensWithDefaults);
    EXPECT_EQ(messages_[0].caption, "message");
    // The probe's accesses come after the connection: the line never says "answering".
    EXPECT_THAT(StatusText(), ::testing::Not(HasSubstr("answering")));
    EXPECT_FALSE(StatusText().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConnectCauseTest,
    ::testing::Values(
        ConnectCase{"dongle = I2CFT4222\n",
                    "library not found: libft4222.so not found in the system's library path; "
                    "install FTDI's LibFT4222"},
        ConnectCase{"dongle = I2CBIRD\n",
                    "library not found: libi2capi32.so not found in the system's library path"}));

}  // namespace
}  // namespace t9l53::testing
