// t9l53ctl's writing subcommands against the emulated camera: set, load-registers, command.
#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <vector>

#include "camera_parameter_table.h"
#include "ctl_runner.h"
#include "register_trace_lines.h"

namespace t9l53::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using CtlWrite = CtlTest;

TEST_F(CtlWrite, SetWritesOneRegisterOnce) {
    const struct {
        const char* which;
        const char* value;
        const char* transaction;
    } cases[] = {
        {"Gamma1", "0x11", "W 70 30 03 11"},    // the row's maximum
        {"brightness", "31", "W 70 30 00 1F"},  // decimal
        {"0x2B", "0x10", "W 70 30 2B 10"},     {"AnalogCrOffset", "0xff", "W 70 30 79 FF"},
        {"RegF7", "0", "W 70 30 F7 00"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run({"set", c.which, c.value});
        EXPECT_EQ(outcome.status, 0) << c.which << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        EXPECT_THAT(outcome.trace, ElementsAre(c.transaction)) << c.which;
    }
}

TEST_F(CtlWrite, SetThenGetGivesTheValueBack) {
    const CtlOutcome outcome = RunScript("ctl set Saturation 0x44 && ctl get 0x08");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x44\n");
    EXPECT_THAT(outcome.trace, ElementsAre("W 70 30 08 44", "R 70 31 08 : 44"));
}

TEST_F(CtlWrite, SetRefusesWhatTheTableDoesNotAllowAndSendsNothing) {
    const struct {
        const char* which;
        const char* value;
        const char* message;
    } cases[] = {
        {"Gamma1", "0x12",
         "value 0x12 is outside the range 0x00 to 0x11 of Gamma1 (register 0x03)"},
        {"Mirror", "4", "value 0x04 is outside the range 0x00 to 0x03 of Mirror (register 0x02)"},
        {"Brightness", "0x100",
         "value 0x100 is outside the range 0x00 to 0xFF of Brightness (register 0x00)"},
        {"0x50", "1", "register 0x50 has no row in the parameter table"},
        {"0x1FF", "1", "register number 0x1FF is larger than 0xFF"},
        {"Brightnes", "1", "'Brightnes' is neither a parameter name nor a register number"},
        {"Brightness", "high", "'high' is not a value (write 0x1F or 31)"},
        {"Brightness", "-1", "'-1' is not a value (write 0x1F or 31)"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run({"set", c.which, c.value});
        EXPECT_EQ(outcome.status, 2) << c.which << " " << c.value;
        EXPECT_EQ(outcome.err, std::string("t9l53ctl: ") + c.message + "\n");
        EXPECT_EQ(outcome.trace.size(), 0u) << c.which << " " << c.value;
    }
}

// The register-form data line of registers 16k to 16k + 15 in a saved file.
std::string& DataLine(std::vector<std::string>& lines, int k) {
    return lines.at(4 + k);
}

std::string JoinWithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST_F(CtlWrite, LoadRegistersWritesTheControlRowsOfASavedFileInTableOrder) {
    ASSERT_EQ(Run({"save-registers", "saved.rgf"}).status, 0);
    auto lines = Lines(ReadText("saved.rgf"));
    ASSERT_EQ(lines.size(), 20u);
    DataLine(lines, 0).replace(0, 2, "33");   // Brightness
    DataLine(lines, 15).replace(0, 2, "5A");  // 0xF0, the command register: not loaded
    WriteText("edited.rgf", JoinWithCrLf(lines));

    const CtlOutcome outcome = Run({"load-registers", "edited.rgf"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    std::vector<std::string> expected;
    const CameraParameterTable table;
    for (const ParameterEntry& row : table.Rows()) {
        if (IsLoadableRow(row.id)) {
            const int k = row.registerNumber / 16;
            const std::string value = DataLine(lines, k).substr(3 * (row.registerNumber % 16), 2);
            char registerText[3];
            std::snprintf(registerText, sizeof registerText, "%02X", row.registerNumber);
            expected.push_back(std::string("W 70 30 ") + registerText + " " + value);
        }
    }
    EXPECT_EQ(outcome.trace, expected);
    ASSERT_EQ(outcome.trace.size(), 81u);
    EXPECT_EQ(outcome.trace.front(), "W 70 30 00 33");
}

TEST_F(CtlWrite, SaveSetLoadRoundTrip) {
    const CtlOutcome outcome = RunScript(
        "ctl save-registers before.rgf && ctl set Brightness 0x10 && ctl set Gamma1 0x05 && "
        "ctl set AeMode 3 && ctl load-registers before.rgf && ctl get Brightness && ctl get Gamma1 "
        "&& "
        "ctl get AeMode && ctl save-registers after.rgf");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x80\n0x00\n0x00\n");
    const auto before = Lines(ReadText("before.rgf"));
    const auto after = Lines(ReadText("after.rgf"));
    ASSERT_EQ(before.size(), 20u);
    ASSERT_EQ(after.size(), 20u);
    EXPECT_EQ(std::vector(before.begin() + 3, before.end()),
              std::vector(after.begin() + 3, after.end()));
}

TEST_F(CtlWrite, LoadRegistersRefusesABadFileBeforeWritingAnything) {
    ASSERT_EQ(Run({"save-registers", "saved.rgf"}).status, 0);
    auto lines = Lines(ReadText("saved.rgf"));
    DataLine(lines, 0).replace(9, 2, "12");  // Gamma1, maximum 0x11
    WriteText("above.rgf", JoinWithCrLf(lines));
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);

    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"above.rgf",
         "above.rgf: value 0x12 is outside the range 0x00 to 0x11 of Gamma1 (register 0x03); "
         "nothing written"},
        {"eeprom.rgf",
         "eeprom.rgf holds more than 256 values: not a register file (an EEPROM file?)"},
        {"missing.rgf", "Can't open file missing.rgf, error = 2"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run({"load-registers", c.file});
        EXPECT_EQ(outcome.status, 2) << c.file;
        EXPECT_EQ(outcome.err, std::string("t9l53ctl: ") + c.message + "\n");
        EXPECT_EQ(outcome.trace.size(), 0u) << c.file;
    }
}

TEST_F(CtlWrite, CommandsWriteTheirCodeAndReadAgainWhereTheWindowDoes) {
    const struct {
        const char* name;
        const char* write;
        bool reread;
        const char* notice;
    } cases[] = {
        {"store", "W 70 30 F0 01", false, ""},
        {"recover-factory", "W 70 30 F0 02", true, ""},
        {"recover-calibration", "W 70 30 F0 04", true,
         "t9l53ctl: After restoring calibration defaults the camera needs to be rebooted.\n"},
        {"recover-all", "W 70 30 F0 08", true,
         "t9l53ctl: After restoring factory defaults the camera needs to be rebooted.\n"},
        {"restart-current", "W 70 30 F0 10", false, ""},
        {"restart-stored", "W 70 30 F0 20", true, ""},
        {"restart-factory", "W 70 30 F0 40", true, ""},
        {"restart-defaults", "W 70 30 F0 80", true, ""},
        {"reboot", "W 70 30 F0 99", true, ""},
        {"reset", "W 70 30 F0 00", true, ""},
    };
    for (const auto& c : cases) {
        // The commands this program cannot take back are given only with --yes.
        std::vector<std::string> args = {"command", c.name};
        if (std::string(c.name) == "recover-all") {
            args.push_back("--yes");
        }
        const CtlOutcome outcome = Run(args);
        EXPECT_EQ(outcome.status, 0) << c.name << ": " << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, c.notice) << c.name;
        ASSERT_FALSE(outcome.trace.empty()) << c.name;
        EXPECT_EQ(outcome.trace.front(), c.write);
        EXPECT_EQ(outcome.trace.size(), c.reread ? 111u : 1u) << c.name;
        if (c.reread) {
            EXPECT_EQ(outcome.trace.back(), "R 70 31 FF : 01") << c.name;
        }
    }
}

// A forced write of a command's code is that command, waits and re-read included; any other
// code is written as it is.
TEST_F(CtlWrite, AForcedCommandCodeRunsAsTheCommand) {
    const CtlOutcome reboot = Run({"set", "--force", "MaintenanceCommand", "0x99"});
    EXPECT_EQ(reboot.status, 0) << reboot.err;
    ASSERT_EQ(reboot.trace.size(), 1u + kParameterCount);
    EXPECT_EQ(reboot.trace.front(), "W 70 30 F0 99");
    const CtlOutcome other = Run({"set", "--force", "0xF0", "0x77"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_THAT(other.trace, ElementsAre("W 70 30 F0 77"));
}

TEST_F(CtlWrite, PushToWhitePrintsAndWritesTheMeasuredGains) {
    const struct {
        const char* kind;
        const char* start;
        std::size_t polls;
    } cases[] = {{"auto", "W 70 30 1A 10", 3}, {"manual", "W 70 30 1A 90", 0}};
    for (const auto& c : cases) {
        const CtlOutcome outcome = Run({"push-to-white", c.kind});
        EXPECT_EQ(outcome.status, 0) << c.kind << ": " << outcome.err;
        ASSERT_EQ(outcome.trace.size(), 1 + c.polls + 6 + 6 + 6) << c.kind;
        EXPECT_EQ(outcome.trace.front(), c.start);
        // red, green and blue lines; each gain written high register first.
        const std::vector<std::string> lines = Lines(outcome.out);
        ASSERT_EQ(lines.size(), 3u) << outcome.out;
        const char* gainRegisters[] = {"23", "22", "25", "24", "27", "26"};
        for (std::size_t colour = 0; colour < 3; ++colour) {
            const unsigned gain = std::stoul(lines[colour].substr(6), nullptr, 16);
            char high[32];
            char low[32];
            std::snprintf(high, sizeof high, "W 70 30 %s %02X", gainRegisters[2 * colour],
                          gain >> 8);
            std::snprintf(low, sizeof low, "W 70 30 %s %02X", gainRegisters[2 * colour + 1],
                          gain & 0xFF);
            EXPECT_EQ(outcome.trace[outcome.trace.size() - 6 + 2 * colour], high);
            EXPECT_EQ(outcome.trace[outcome.trace.size() - 5 + 2 * colour], low);
        }
        EXPECT_EQ(lines[0].substr(0, 6), "red   ");
        EXPECT_EQ(lines[2].substr(0, 6), "blue  ");
    }
}

// Push to White with one step refused by the camera: its first line says what the camera took,
// exactly the writes the trace shows acknowledged, and the exit status follows the step.
TEST_F(CtlWrite, PushToWhiteWithAFailedStepSaysWhatTheCameraTook) {
    const struct {
        const char* nack;
        int status;
        const char* begins;
    } cases[] = {
        {"31 62", 1,
         "t9l53ctl: Push to White stopped: reading register 0x62 failed 0x1005; written: 0x10 to "
         "0x1A, 0x00 to 0x60..0x65; no measured gain written"},
        {"30 1A", 0,
         "t9l53ctl: Push to White: writing 0x10 to 0x1A failed 0x1005; written: 0x00 to "
         "0x60..0x65, "},
        {"30 61", 0,
         "t9l53ctl: Push to White: writing 0x00 to 0x61 failed 0x1005; written: 0x10 to 0x1A, "
         "0x00 to 0x60, 0x00 to 0x62..0x65, "},
        {"30 25", 1,
         "t9l53ctl: Writing register 0x25 failed 0x1005: written: 0x10 to 0x1A, 0x00 to "
         "0x60..0x65, "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nack);
        const CtlOutcome outcome = Run({"push-to-white", "auto"}, {"--nack", c.nack});
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        const std::string first = outcome.err.substr(0, outcome.err.find('\n'));
        EXPECT_THAT(first, ::testing::StartsWith(c.begins));
        std::vector<std::string> acknowledged;
        for (const std::string& line : outcome.trace) {
            if (line.starts_with("W ") && !line.ends_with("NACK")) {
                acknowledged.push_back(line);
            }
        }
        EXPECT_EQ(trace::WritesNamedIn(first), acknowledged);
    }
}

TEST_F(CtlWrite, BootloaderWarnsAndTheCameraFallsSilent) {
    const CtlOutcome outcome = RunScript("ctl command bootloader --yes; ctl get 0");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "t9l53ctl: !!! Camera has been restarted and bootloader is now running !!!\n\n"
              "The camera will not respond to commands from the \nGUI controller application\n\n"
              "To leave the bootloader, power the camera off and on again.\n"
              "t9l53ctl: Reading register 0x00 failed 0x1005\n"
              "t9l53ctl: the camera did not acknowledge (NACK at address 0x70)"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n");
    EXPECT_THAT(outcome.trace, ElementsAre("W 70 30 F0 A5", "R 70 31 00 : NACK"));
}

TEST_F(CtlWrite, CommandsThatCannotBeTakenBackNeedYes) {
    for (const char* name : {"recover-all", "bootloader"}) {
        const CtlOutcome outcome = Run({"command", name});
        EXPECT_EQ(outcome.status, 2) << name;
        EXPECT_EQ(outcome.err, std::string("t9l53ctl: '") + name +
                                   "' cannot be taken back by this program; nothing sent (--yes "
                                   "gives it)\n");
        EXPECT_TRUE(outcome.trace.empty()) << name;
    }
}

TEST_F(CtlWrite, StoredSettingsSurviveARestart) {
    const CtlOutcome outcome = RunScript(
        "ctl set Hue 0x42 && ctl command store && ctl set Hue 0x10 && ctl command restart-stored "
        "&& ctl get Hue");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x42\n");
}

TEST_F(CtlWrite, AWaitScaleThatIsNoNumberIsRefused) {
    environment_ = {"T9L53CTL_WAIT_SCALE=fast"};
    const CtlOutcome outcome = Run({"command", "reboot"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "t9l53ctl: T9L53CTL_WAIT_SCALE must be a number from 0 to 100\n");
    EXPECT_EQ(outcome.trace.size(), 0u);
}

}  // namespace
}  // namespace t9l53::test
