// t9l53ctl's reading subcommands against the emulated camera: info, get, dump, scan.
#include <gmock/gmock.h>

#include <iterator>
#include <sstream>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

using CtlRead = CtlTest;

// The cells of an aligned line.
std::vector<std::string> Cells(const std::string& line) {
    std::istringstream words(line);
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
}

TEST_F(CtlRead, InfoNamesTheCameraAndTheAdapter) {
    const CtlOutcome outcome = Run({"info"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 9u) << outcome.out;
    EXPECT_EQ(lines[0], "Firmware version  1.23");
    EXPECT_EQ(lines[1], "Camera type       AHD 30fps (3)");
    EXPECT_EQ(lines[2], "Frame rate        30 Hz");
    EXPECT_THAT(lines[3], MatchesRegex("Serial number     0x[0-9A-F]{32}"));
    EXPECT_EQ(lines[4], "Adapter           Kestronel I2C Dongle");
    EXPECT_EQ(lines[5], "Address           0x70");
    EXPECT_EQ(lines[6], "Speed             100kHz");
    EXPECT_EQ(lines[7], "Settings file     ./settings.cfg");
    EXPECT_EQ(lines[8], "Warnings          0");
    EXPECT_THAT(
        outcome.trace,
        ElementsAre("R 70 31 FF : 01", "R 70 31 FE : 17", "R 70 31 F4 : 03", "R 70 31 F5 : 1E",
                    MatchesRegex("R 70 25 : ([0-9A-F]{2} ){15}[0-9A-F]{2}")));
}

TEST_F(CtlRead, InfoAsJsonFromASettingsFileNamedOnTheCommandLine) {
    WriteText("other.cfg", "dongle = I2CKESTRONEL\ndevice = 0x36\nspeed = 400000\n");
    const CtlOutcome outcome =
        Run({"--settings", "other.cfg", "info", "--json"}, {"--address", "0x36"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(
        outcome.out,
        MatchesRegex(R"(\{"firmware_version": "1\.23", "camera_type": 3, )"
                     R"("camera_type_text": "AHD 30fps", "frame_rate": 30, )"
                     R"("serial_number": "0x[0-9A-F]{32}", "adapter": "Kestronel I2C Dongle", )"
                     R"("address": 54, "speed": 400000, "settings_file": "other\.cfg", )"
                     R"("settings_warnings": 0\}\s*)"));
}

TEST_F(CtlRead, WithoutSettingsFileTheDefaultsServe) {
    std::filesystem::remove(Path("settings.cfg"));
    const CtlOutcome outcome = Run({"get", "FirmwareMajor"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "0x01\n");
    EXPECT_EQ(outcome.err, "t9l53ctl: Can't open file ./settings.cfg, error = 2\n");
}

TEST_F(CtlRead, GetByNameInAnyCaseOrByNumber) {
    const struct {
        const char* which;
        const char* value;
        const char* transaction;
    } cases[] = {
        {"Brightness", "0x80\n", "R 70 31 00 : 80"}, {"sAtUrAtIoN", "0x2E\n", "R 70 31 08 : 2E"},
        {"0x08", "0x2E\n", "R 70 31 08 : 2E"},       {"8", "0x2E\n", "R 70 31 08 : 2E"},
        {"0xf4", "0x03\n", "R 70 31 F4 : 03"},       {"FirmwareMinor", "0x17\n", "R 70 31 FE : 17"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run({"get", c.which});
        EXPECT_EQ(outcome.status, 0) << c.which << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.value) << c.which;
        EXPECT_THAT(outcome.trace, ElementsAre(c.transaction)) << c.which;
    }
}

TEST_F(CtlRead, DumpReadsEveryRowInTableOrder) {
    const CtlOutcome outcome = Run({"dump"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 111u);
    EXPECT_EQ(lines[0], "Name                    Register  Value  Maximum");
    EXPECT_EQ(lines[1], "Brightness              0x00      0x80   0xFF");
    EXPECT_EQ(lines[100], "CameraType              0xF4      0x03   0xFF");
    EXPECT_EQ(lines[110], "FirmwareMajor           0xFF      0x01   0xFF");
    ASSERT_EQ(outcome.trace.size(), 110u);
    EXPECT_EQ(outcome.trace.front(), "R 70 31 00 : 80");
    EXPECT_EQ(outcome.trace[77], "R 70 31 60 : 00");  // row 77, the first after 0x4C
    EXPECT_EQ(outcome.trace.back(), "R 70 31 FF : 01");
}

TEST_F(CtlRead, DumpAsJson) {
    const CtlOutcome outcome = Run({"dump", "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 112u);
    EXPECT_EQ(lines.front(), "[");
    EXPECT_EQ(lines[100],
              R"(  {"name": "CameraType", "register": 244, "value": 3, "maximum": 255},)");
    EXPECT_EQ(lines[111], "]");
}

// One register that does not answer: the rows before it as read, its row marked, nothing after
// it read; the bus traffic is that of the reads up to the failure.
TEST_F(CtlRead, DumpPrintsWhatItReadAndMarksTheFailedRegister) {
    const CtlOutcome whole = Run({"dump"});
    const auto wholeLines = Lines(whole.out);
    ASSERT_EQ(wholeLines.size(), 111u);

    const CtlOutcome outcome = Run({"dump"}, {"--nack", "31 0A"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "t9l53ctl: Reading register 0x0A failed 0x1005\n"
              "t9l53ctl: the camera did not acknowledge (NACK at address 0x70)"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n");
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 12u) << outcome.out;
    // Header and rows 0 to 9 as in a whole dump (the name column as wide as its names).
    for (std::size_t index = 0; index < 11; ++index) {
        EXPECT_EQ(Cells(lines[index]), Cells(wholeLines[index]));
    }
    EXPECT_EQ(lines[1], "Brightness  0x00      0x80   0xFF");
    EXPECT_EQ(lines[11], "AeUpSpeed   0x0A      error  0xFF");
    ASSERT_EQ(outcome.trace.size(), 11u);
    EXPECT_EQ(outcome.trace.back(), "R 70 31 0A : NACK");

    const CtlOutcome json = Run({"dump", "--json"}, {"--nack", "31 0A"});
    EXPECT_EQ(json.status, 1);
    const auto jsonLines = Lines(json.out);
    ASSERT_EQ(jsonLines.size(), 13u) << json.out;
    EXPECT_EQ(jsonLines[10],
              R"(  {"name": "AeTarget", "register": 9, "value": 128, "maximum": 255},)");
    EXPECT_EQ(jsonLines[11],
              R"(  {"name": "AeUpSpeed", "register": 10, "value": null, "maximum": 255})");
    EXPECT_EQ(jsonLines[12], "]");
}

TEST_F(CtlRead, ScanListsTheCamerasAddress) {
    for (const char* address : {"0x70", "0x36"}) {
        WriteText("settings.cfg", std::string("dongle = I2CKESTRONEL\ndevice = ") + address + "\n");
        const CtlOutcome outcome = Run({"scan"}, {"--address", address});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, std::string(address) + "\n");
        EXPECT_EQ(outcome.trace.size(), 128u);  // one probe per write address
    }
}

TEST_F(CtlRead, ScanOfASilentBusFindsNothing) {
    const CtlOutcome outcome = Run({"scan"}, {"--silent"});
    EXPECT_EQ(outcome.status, 1) << outcome.err;  // nothing answering is no success
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "t9l53ctl: no device answered on the bus\n");
}

TEST_F(CtlRead, ScanNeedsTheMakersDongle) {
    WriteText("settings.cfg", "dongle = I2CFT4222\ndebug = 1\n");
    const CtlOutcome outcome = Run({"scan"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err,
              "t9l53ctl: scan needs the maker's dongle (dongle = I2CKESTRONEL) or a Linux I2C bus "
              "(dongle = I2CDEV); the settings name the I2C FT4442 Dongle\n");
    EXPECT_EQ(outcome.trace.size(), 0u);
}

}  // namespace
}  // namespace t9l53::test
