// t9l53ctl says why: the cause of each fault once on standard error, with the exit status (3 for
// the adapter's faults, 1 for the camera's); an
// unreadable settings file stops the tool before any bus access; an EEPROM write that stops
// part-way says how far it got and where the backup is.
#include <gmock/gmock.h>

#include <algorithm>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

using CtlCause = CtlTest;

struct FaultCase {
    const char* settings;  // null: none
    std::vector<std::string> emulate;
    std::vector<std::string> args;
    const char* cause;
    int status;
};

TEST_F(CtlCause, EachFaultSaysItsCauseOnce) {
    // The bridge's faults are found at the first access: the cause follows the failed step.
    EXPECT_THAT(Run({"info"}, {"--no-adapter"}).err,
                HasSubstr("t9l53ctl: Reading register 0xFF failed 0x1000\n"
                          "t9l53ctl: no adapter: no USB device 1209:0001 is connected"
                          "; plug the adapter in (or name the right one in the settings) and run "
                          "the command again\n"));
    const FaultCase cases[] = {
        {nullptr,
         {"--no-adapter"},
         {"info"},
         "no adapter: no USB device 1209:0001 is connected; plug the adapter in (or name the right "
         "one in the settings) and run the command again",
         3},
        {nullptr,
         {"--silent"},
         {"get", "Brightness"},
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), or run t9l53ctl scan",
         1},
        {nullptr,
         {"--nack", "31 00"},
         {"get", "Brightness"},
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), or run t9l53ctl scan",
         1},
        {nullptr,
         {"--silent"},
         {"dump"},
         "the camera did not acknowledge (NACK at address 0x70); check the camera's power and "
         "wiring and its address (device = in the settings), or run t9l53ctl scan",
         1},
        {nullptr,
         {"--stuck-pipe", "02"},
         {"get", "Brightness"},
         "adapter time-out: the adapter did not take the command in time (code 11); unplug the "
         "adapter and plug it in again, then run the command again",
         3},
        {nullptr,
         {"--stuck-pipe", "02"},
         {"scan"},
         "adapter time-out: the adapter did not take the command in time (code 11); unplug the "
         "adapter and plug it in again, then run the command again",
         3},
        {nullptr,
         {"--stuck-pipe", "88"},
         {"set", "Brightness", "0x10"},
         "adapter time-out: the adapter did not answer in time (code 13); unplug the adapter and "
         "plug it in again, then run the command again",
         3},
        {"dongle = I2CFT4222\n",
         {},
         {"info"},
         "library not found: libft4222.so (FTDI's LibFT4222) not found in the system's library "
         "path; install the adapter maker's library and run the command again",
         3},
        {"dongle = I2CBIRD\n",
         {},
         {"info"},
         "library not found: libi2capi32.so not found in the system's library path; install the "
         "adapter maker's library and run the command again",
         3},
    };
    // A stuck pipe fails its step when the bridge's time-out ends; a short one keeps this quick.
    environment_.push_back("BUSBRIDGE_TIMEOUT_MS=50");
    for (const FaultCase& c : cases) {
        std::filesystem::remove(Path("settings.cfg"));
        if (c.settings != nullptr) {
            WriteText("settings.cfg", c.settings);
        }
        const CtlOutcome outcome = Run(c.args, c.emulate);
        EXPECT_EQ(outcome.status, c.status) << c.cause;
        EXPECT_EQ(CountOf(outcome.err, std::string(c.cause) + "\n"), 1u) << outcome.err;
    }
}

TEST_F(CtlCause, UnreadableSettingsFileEndsBeforeAnyBusAccess) {
    std::filesystem::remove(Path("settings.cfg"));
    std::filesystem::create_directory(Path("settings.cfg"));
    CtlOutcome outcome = Run({"set", "Brightness", "0x10"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.trace, IsEmpty());
    std::filesystem::remove(Path("settings.cfg"));

    std::filesystem::create_symlink(Path("nowhere.cfg"), Path("settings.cfg"));
    outcome = Run({"set", "Brightness", "0x10"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.trace, IsEmpty());
}

TEST_F(CtlCause, ScanOfASilentBusExitsOne) {
    const CtlOutcome outcome = Run({"scan"}, {"--silent"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
}

TEST_F(CtlCause, EepromWriteStoppingAtChunk21SaysHowFarAndWhereTheBackupIs) {
    ASSERT_EQ(Run({"save-eeprom", "image.rgf"}).status, 0);
    // Chunk 21 is page 0xA2, offset 0x40: twenty chunks are written before it.
    const CtlOutcome outcome = Run({"write-eeprom", "image.rgf"}, {"--nack", "A2 40"});
    EXPECT_EQ(outcome.status, 1);
    const std::vector<std::filesystem::path> backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_THAT(outcome.err, HasSubstr("t9l53ctl: error : 1005\n"
                                       "the camera did not acknowledge (NACK at address 0x70)"
                                       "; check the camera's power and wiring and its address "
                                       "(device = in the settings), or run t9l53ctl scan\n"
                                       "20 of 64 chunks were written: the EEPROM is now partly "
                                       "written.\n"
                                       "The backup taken before the write: " +
                                       backups[0].string() + "\n"));
    EXPECT_EQ(CountOf(outcome.err, "the camera did not acknowledge"), 1u) << outcome.err;
}

TEST_F(CtlCause, FailedBackupReadSaysTheEepromWasNotTouched) {
    ASSERT_EQ(Run({"save-eeprom", "image.rgf"}).status, 0);
    const CtlOutcome outcome = Run({"write-eeprom", "image.rgf"}, {"--nack", "A3 40"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err,
                HasSubstr("t9l53ctl: the backup read failed at chunk 20; the EEPROM was not "
                          "touched\n"));
    EXPECT_EQ(std::count_if(outcome.trace.begin(), outcome.trace.end(),
                            [](const std::string& line) { return line.starts_with("W "); }),
              0);
}

}  // namespace
}  // namespace t9l53::test
