// Start-up against the emulated camera: what crosses the bus, the title line, the messages.
#include <algorithm>

#include "bridge_link.h"
#include "camera_link.h"
#include "panel_fixture.h"
#include "register_trace_lines.h"

namespace t9l53::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const auto ReadLine = trace::RegisterRead;

class StartupTest : public PanelFixture {};

TEST_F(StartupTest, ReadsProbeThenEveryRowInTableOrderThenSerialAndNothingElse) {
    WriteSettings();
    StartCamera();
    SetCameraRegister(0x00, 0x5A);  // Brightness differs from its built-in value
    OpenPanel();
    ShowPanel();
    view_->RunPosted();

    std::vector<std::string> expected = {ReadLine(0xFF, 0x01)};
    for (const ParameterEntry& row : kInitialParameterRows) {
        expected.push_back(
            ReadLine(row.registerNumber, adapter_->CameraRegister(row.registerNumber)));
    }
    expected.push_back("R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31");
    const std::vector<std::string> trace = Trace();
    EXPECT_THAT(trace, SizeIs(1 + 110 + 1));
    EXPECT_EQ(trace, expected);
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(view_->Text(1010), "0x5A");
}

struct TitleCase {
    const char* settings;  // null: no settings file
    const char* titleEnd;
};

class StartupTitleTest : public StartupTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(StartupTitleTest, TitleLineNamesAdapterAddressAndSpeed) {
    if (GetParam().settings != nullptr) {
        WriteSettings(GetParam().settings);
    }
    StartCamera();
    OpenPanel();
    const std::string title = view_->Title();
    EXPECT_TRUE(title.starts_with("GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: "))
        << title;
    EXPECT_TRUE(title.ends_with(GetParam().titleEnd)) << title;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StartupTitleTest,
    ::testing::Values(
        TitleCase{nullptr, "Using: Kestronel I2C Dongle at address: 0x70 (6kHz)"},
        TitleCase{"dongle = I2CFT4222\nspeed = 100000\ndevice = 0x70\n",
                  "Using: I2C FT4442 Dongle at address: 0x70 (100kHz)"},
        TitleCase{"dongle = I2CKESTRONEL\nspeed = 6400\n", "Dongle at address: 0x70 (6kHz)"},
        TitleCase{"dongle = I2CKESTRONEL\nspeed = 6401\n", "Dongle at address: 0x70 (6kHz)"},
        TitleCase{"dongle = I2CKESTRONEL\nspeed = 999\n", "Dongle at address: 0x70 (0kHz)"}));

TEST_F(StartupTest, NoSettingsFileIsReportedAndStartUpGoesOn) {
    StartCamera();
    OpenPanel();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front().caption, "message");
    EXPECT_EQ(view_->Text(kFirmwareVersionField), "1.23");
}

TEST_F(StartupTest, SilentCameraIsProbed35TimesAndTheWindowShowsBuiltInValues) {
    WriteSettings();
    emu::AdapterOptions options;
    options.bus.silent = true;
    StartCamera(options);
    OpenPanel();

    const std::vector<std::string> trace = Trace();
    const auto probes = std::count(trace.begin(), trace.end(), "R 70 31 FF : NACK");
    EXPECT_EQ(probes, 35);
    EXPECT_EQ(std::count(sleeps_.begin(), sleeps_.end(), 100U), 35);
    EXPECT_THAT(messages_,
                ElementsAre(CapturedMessage{
                    std::string("Could not access Camera, continue anyway\n"
                                "the camera did not acknowledge (NACK at address "
                                "0x70); check the camera's power and wiring and its address "
                                "(device = in the settings), then press \"Read Registers\"\n") +
                        kOpensWithDefaults,
                    "ERROR"}));
    // Nothing was read: no register read besides the probes.
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& l) { return l.starts_with("R 70 31"); }),
              35);
    ShowPanel();
    EXPECT_EQ(view_->SliderPosition(1005), 0x80);
    EXPECT_EQ(view_->Text(1010), "0x80");
    EXPECT_EQ(view_->Text(kFirmwareVersionField), "0.0");
}

TEST_F(StartupTest, FailedReadAtRowKeepsEarlierCameraValuesAndBuiltInLaterOnes) {
    WriteSettings();
    emu::AdapterOptions options;
    options.bus.nackPrefixes = {{0x31, 0x0A}};  // AeUpSpeed, row 10
    StartCamera(options);
    SetCameraRegister(0x09, 0x44);  // AeTarget, row 9, read before the failure
    SetCameraRegister(0x0B, 0x55);  // AeDownSpeed, row 11, never read
    OpenPanel();

    EXPECT_THAT(messages_,
                ElementsAre(CapturedMessage{
                    "Could not read registers from Camera\n"
                    "Reading register 0x0A (AeUpSpeed) failed: the camera did not acknowledge "
                    "(NACK at address 0x70); check the camera's power and wiring and its address "
                    "(device = in the settings), then press \"Read Registers\"\n"
                    "Registers from 0x0A on were not read from the camera: they show the "
                    "program's defaults.",
                    "ERROR"}));
    const CameraParameterTable& table = panel_->Table();
    EXPECT_EQ(table.Value(AeTarget), 0x44);
    EXPECT_EQ(table.Value(AeDownSpeed), 0x03);
    EXPECT_EQ(table.Value(FirmwareMajor), 0x01);  // the probe's value
    const std::vector<std::string> trace = Trace();
    EXPECT_EQ(trace.size(), 1 + 11 + 1U);  // probe, rows 0 to 10, serial
}

// No adapter on the bus: a missing adapter does not turn up while the camera would start, and
// every further try would repeat the bridge's own discovery line.
TEST_F(StartupTest, NoAdapterIsProbedOnceWithoutWaiting) {
    WriteSettings();
    emu::AdapterOptions options;
    options.noAdapter = true;
    StartCamera(options);
    OpenPanel();

    EXPECT_THAT(sleeps_, IsEmpty());
    EXPECT_THAT(messages_,
                ElementsAre(CapturedMessage{
                    std::string("Could not access Camera, continue anyway\n"
                                "no adapter: no USB device 1209:0001 is connected"
                                "; plug the adapter in and the window connects by itself (or name "
                                "the right one in the settings and start the window again)\n") +
                        kOpensWithDefaults,
                    "ERROR"}));
}

// A bridge whose transfers all report -1 (the adapter gone): the probe gives up at once.
int gProbeReads = 0;
std::int16_t ReceiveGone(std::uint32_t, std::uint8_t, std::uint16_t subAddress, std::uint8_t*,
                         std::int32_t, std::uint8_t) {
    gProbeReads += subAddress == 0x31FF ? 1 : 0;
    return -1;
}

TEST_F(StartupTest, ProbeStatusMinusOneGivesUpAtOnce) {
    static const BridgeFunctions gone = {
        [](std::uint8_t, std::int32_t, std::int32_t) -> std::int32_t { return 0; },
        [](std::uint32_t, std::uint8_t) {},
        [](std::uint32_t, std::uint8_t, std::uint16_t, const std::uint8_t*, std::int32_t,
           std::uint8_t) -> std::int16_t { return -1; },
        ReceiveGone,
        [](std::uint32_t) {},
    };
    WriteSettings();
    gProbeReads = 0;
    const BridgeFunctions* previous = SetBridgeFunctions(&gone);
    OpenPanel();
    SetBridgeFunctions(previous);
    EXPECT_EQ(gProbeReads, 1);
    EXPECT_THAT(sleeps_, IsEmpty());
    EXPECT_THAT(
        messages_,
        ElementsAre(CapturedMessage{
            std::string("Could not access Camera, continue anyway\n"
                        "no adapter: the adapter went away during the "
                        "access (status -1); plug the adapter in and the window connects by itself "
                        "(or name the right one in the settings and start the window again)\n") +
                kOpensWithDefaults,
            "ERROR"}));
}

}  // namespace
}  // namespace t9l53::testing
