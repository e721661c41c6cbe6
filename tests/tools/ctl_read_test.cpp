// t9l53ctl's reading subcommands against the emulated camera: info, get, dump, scan.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

using CtlRead = CtlTest;

TEST_F(CtlRead, InfoNamesTheCameraAndTheAdapter) {
    const CtlOutcome outcome = Run({"info"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const auto lines = Lines(outcome.out);
    ASSERT_EQ(lines.size(), 7u) << outcome.out;
    EXPECT_EQ(lines[0], "Firmware version  1.23");
    EXPECT_EQ(lines[1], "Camera type       AHD 30fps (3)");
    EXPECT_EQ(lines[2], "Frame rate        30 Hz");
    EXPECT_THAT(lines[3], MatchesRegex("Serial number     0x[0-9A-F]{32}"));
    EXPECT_EQ(lines[4], "Adapter           Kestronel I2C Dongle");
    EXPECT_EQ(lines[5], "Address           0x70");
    EXPECT_EQ(lines[6], "Speed             100000 bit/s");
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
                     R"("address": 54, "speed": 400000\}\s*)"));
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
