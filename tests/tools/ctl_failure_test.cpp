// t9l53ctl when the camera fails (exit status 1, the status in hexadecimal), when the adapter
// does (exit status 3) and when the command line is wrong (exit status 2).
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using CtlFailure = CtlTest;

struct FailureCase {
    std::vector<std::string> args;
    const char* message;
    const char* out = "";  // what is printed of what was read
};

// The dump whose first read fails: nothing read, the failed row marked.
constexpr const char* kDumpOfNothing =
    "Name        Register  Value  Maximum\n"
    "Brightness  0x00      error  0xFF\n";

// Every subcommand that touches the camera, with what it reports first when nothing answers.
std::vector<FailureCase> CameraCommands(const char* status) {
    const std::string failed = std::string(" failed ") + status + "\n";
    return {
        {{"info"}, "t9l53ctl: Reading register 0xFF"},
        {{"get", "Brightness"}, "t9l53ctl: Reading register 0x00"},
        {{"set", "Brightness", "0x10"}, "t9l53ctl: Writing register 0x00"},
        {{"dump"}, "t9l53ctl: Reading register 0x00", kDumpOfNothing},
        {{"save-registers", "r.rgf"}, "t9l53ctl: Reading register 0xFF"},
        {{"save-eeprom", "e.rgf"}, "t9l53ctl: Reading EEPROM"},
        {{"load-registers", "good.rgf"}, "t9l53ctl: Writing register 0x00"},
        {{"command", "reboot"}, "t9l53ctl: Writing command 0x99 to register 0xF0"},
    };
}

TEST_F(CtlFailure, SilentCamera) {
    ASSERT_EQ(Run({"save-registers", "good.rgf"}).status, 0);
    WriteText("e.rgf", "kept\n");
    for (const FailureCase& c : CameraCommands("0x1005")) {
        const CtlOutcome outcome = Run(c.args, {"--silent"});
        EXPECT_EQ(outcome.status, 1) << c.args[0];
        EXPECT_EQ(outcome.out, c.out) << c.args[0];
        // The status first, then the cause once, then what the command adds.
        const std::string cause =
            "t9l53ctl: the camera did not acknowledge (NACK at address 0x70)"
            "; check the camera's power and wiring and its address (device = in the settings), or "
            "run t9l53ctl scan\n";
        const std::string after =
            c.args[0] == "save-eeprom"
                ? std::string(
                      "the camera did not acknowledge (NACK at address 0x70)"
                      "; check the camera's power and wiring and its address (device = in the "
                      "settings), or run t9l53ctl scan\n"
                      "The read stopped at chunk 0 (page 0xA0, offset 0x00).\n")
                : cause;
        EXPECT_EQ(outcome.err, std::string(c.message) + " failed 0x1005\n" + after) << c.args[0];
    }
    EXPECT_FALSE(std::filesystem::exists(Path("r.rgf")));
    EXPECT_EQ(ReadText("e.rgf"), "kept\n");

    // The backup's first read fails, so nothing is written; without a backup the first write.
    const CtlOutcome write = Run({"write-eeprom", "--register-form", "good.rgf"}, {"--silent"});
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.err,
              "t9l53ctl: Reading serial number failed 0x1005\n"
              "the camera did not acknowledge (NACK at address 0x70)"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n"
              "Nothing was written to the EEPROM.\n"
              "t9l53ctl: the backup read failed at the serial number; the EEPROM was not "
              "touched\n");
    const CtlOutcome unsaved =
        Run({"write-eeprom", "--no-backup", "--register-form", "good.rgf"}, {"--silent"});
    EXPECT_EQ(unsaved.status, 1);
    EXPECT_THAT(unsaved.err,
                StartsWith("t9l53ctl: error : 1005\n"
                           "the camera did not acknowledge (NACK at address 0x70)"
                           "; check the camera's power and wiring and its address (device = in the "
                           "settings), or run t9l53ctl scan\n"
                           "0 of 64 chunks were written: the EEPROM is now partly written.\n"
                           "No backup was taken before the write.\n"
                           "t9l53ctl: EEPROM write stopped at chunk 0 of 64"));
}

TEST_F(CtlFailure, MissingAdapter) {
    ASSERT_EQ(Run({"save-registers", "good.rgf"}).status, 0);
    for (const FailureCase& c : CameraCommands("0x1000")) {
        const CtlOutcome outcome = Run(c.args, {"--no-adapter"});
        EXPECT_EQ(outcome.status, 3) << c.args[0];
        EXPECT_EQ(outcome.out, c.out) << c.args[0];  // the bridge's own lines go to standard error
        EXPECT_THAT(outcome.err, HasSubstr(std::string(c.message) + " failed 0x1000\n"))
            << c.args[0];
    }
    const CtlOutcome scan = Run({"scan"}, {"--no-adapter"});
    EXPECT_EQ(scan.status, 3);
    EXPECT_EQ(scan.out, "");
    EXPECT_THAT(
        scan.err,
        HasSubstr("t9l53ctl: Opening the adapter failed 0xFFFFFFFF: USB device not found\n"));
}

TEST_F(CtlFailure, AnAdapterThatCannotBeConnected) {
    WriteText("settings.cfg", "dongle = I2CKESTRONEL_NG\n");
    const CtlOutcome outcome = Run({"info"});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "t9l53ctl: Could not connect to I2C Dongle!\n"
              "no transport: the Kestronel Next generation I2C Dongle has no "
              "transport to the camera; name another adapter kind (dongle = in the settings) and "
              "run the command again\n");
}

TEST_F(CtlFailure, BadCommandLines) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "t9l53ctl: A subcommand is required"},
        {{"frobnicate"}, "t9l53ctl: A subcommand is required"},
        {{"get"}, "t9l53ctl: register is required"},
        {{"set", "Brightness"}, "t9l53ctl: value is required"},
        {{"get", "Brightness", "extra"},
         "t9l53ctl: The following argument was not expected: extra"},
        {{"dump", "--yaml"}, "t9l53ctl: The following argument was not expected: --yaml"},
        {{"command", "explode"}, "t9l53ctl: name: explode not in {store,"},
        {{"save-eeprom"}, "t9l53ctl: file is required"},
        {{"--settings"}, "t9l53ctl: --settings: 1 required TEXT missing"},
    };
    for (const auto& c : cases) {
        const CtlOutcome outcome = RunWithoutEmulator(c.args);
        EXPECT_EQ(outcome.status, 2) << (c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(outcome.out, "");
        EXPECT_THAT(outcome.err, StartsWith(c.message));
        EXPECT_THAT(outcome.err, HasSubstr("Run with --help for more information.\n"));
    }
}

TEST_F(CtlFailure, ASettingsFileNamedButMissing) {
    const CtlOutcome outcome = Run({"--settings", "nowhere.cfg", "info"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.err, "t9l53ctl: Can't open file nowhere.cfg, error = 2\n");
    EXPECT_EQ(outcome.trace.size(), 0u);
}

TEST_F(CtlFailure, HelpForEverySubcommand) {
    for (const char* name : {"info", "get", "set", "dump", "save-registers", "load-registers",
                             "save-eeprom", "write-eeprom", "command", "scan"}) {
        const CtlOutcome outcome = RunWithoutEmulator({name, "--help"});
        EXPECT_EQ(outcome.status, 0) << name;
        EXPECT_THAT(outcome.out, HasSubstr(std::string("Usage: t9l53ctl ") + name)) << name;
        EXPECT_EQ(outcome.err, "") << name;
    }
    const CtlOutcome top = RunWithoutEmulator({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_THAT(top.out, HasSubstr("--settings"));
    EXPECT_THAT(top.out, HasSubstr("load-registers"));
}

}  // namespace
}  // namespace t9l53::test
