// The window's link status line against the emulated camera: what it says after a failed start-up
// read and after failed connections; the start-up messages' causes.
#include <algorithm>

#include "own_error_lines.h"
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::HasSubstr;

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

struct AccessFaultCase {
    const char* name;
    bool noAdapter;
    std::vector<std::uint8_t> stuckPipes;
    const char* cause;
    const char* statusLine;
    long probePauses;  // 100 ms pauses between probes: a missing or stuck adapter is probed once
};

void PrintTo(const AccessFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessFaultWindowTest : public LinkStatusWindowTest,
                              public ::testing::WithParamInterface<AccessFaultCase> {
  protected:
    void TearDown() override {
        unsetenv("BUSBRIDGE_TIMEOUT_MS");
        LinkStatusWindowTest::TearDown();
    }
};

// The first access fails: the design's message, then the cause and what happens now; the cause
// once on standard error; the status line says it too.
TEST_P(AccessFaultWindowTest, IsSaidInTheMessageTheLineAndOnceOnStandardError) {
    const AccessFaultCase& c = GetParam();
    WriteSettings();
    emu::AdapterOptions options;
    options.noAdapter = c.noAdapter;
    options.stuckPipes = c.stuckPipes;
    StartCamera(options);
    // A stuck pipe fails its step when the bridge's time-out ends; a short one keeps this quick.
    setenv("BUSBRIDGE_TIMEOUT_MS", "20", 1);
    ::testing::internal::CaptureStderr();
    OpenPanel();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, std::string("Could not access Camera, continue anyway\n") +
                                     c.cause + "\n" + kOpensWithDefaults);
    EXPECT_EQ(messages_[0].caption, "ERROR");
    EXPECT_EQ(OwnErrorLines(err), std::string("quorin_gui_T9L53: ") + c.cause + "\n");
    EXPECT_EQ(StatusText(), c.statusLine);
    EXPECT_EQ(std::count(sleeps_.begin(), sleeps_.end(), 100U), c.probePauses);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AccessFaultWindowTest,
    ::testing::Values(
        AccessFaultCase{"NoAdapter",
                        true,
                        {},
                        "no adapter: no USB device 1209:0001 is connected; plug the adapter in and "
                        "the window connects by itself (or name the right one in the settings and "
                        "start the window again)",
                        "No adapter: no USB device 1209:0001 is connected; plug the adapter in and "
                        "the window connects by itself (or name the right one in the settings and "
                        "start the window again)",
                        0},
        AccessFaultCase{"StuckCommandPipe",
                        false,
                        {0x02},
                        "adapter time-out: the adapter did not take the command in time (code 11)"
                        "; unplug the adapter and plug it in again, then press \"Read Registers\"",
                        "Last read of the camera failed: adapter time-out: the adapter did not "
                        "take the command in time (code 11); unplug the adapter and plug it in "
                        "again, then press \"Read Registers\"",
                        0},
        AccessFaultCase{"StuckStatusPipe",
                        false,
                        {0x88},
                        "adapter time-out: the adapter did not answer in time (code 13)"
                        "; unplug the adapter and plug it in again, then press \"Read Registers\"",
                        "Last read of the camera failed: adapter time-out: the adapter did not "
                        "answer in time (code 13); unplug the adapter and plug it in again, then "
                        "press \"Read Registers\"",
                        0}),
    [](const auto& info) { return std::string(info.param.name); });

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
              "check the camera's power and wiring and its address (device = in the settings), "
              "then press \"Read Registers\" to bring the window back in step (it may show "
              "values the camera does not have)");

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
        ConnectCase{
            "dongle = I2CFT4222\n",
            "library not found: libft4222.so (FTDI's LibFT4222) not found in the system's "
            "library path; install the adapter maker's library, then start the program again"},
        ConnectCase{"dongle = I2CBIRD\n",
                    "library not found: libi2capi32.so not found in the system's library path"
                    "; install the adapter maker's library, then start the program again"}));

}  // namespace
}  // namespace t9l53::testing
