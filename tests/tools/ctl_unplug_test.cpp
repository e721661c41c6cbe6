// t9l53ctl when the cable is pulled: every subcommand ends with the unplugged cause and exit
// status 3, on the maker's dongle and on a Linux I2C bus; a cut EEPROM write says how far it got
// and where the backup is; --wait-for-camera waits for an adapter plugged in later.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::SizeIs;

using CtlUnplug = CtlTest;

struct UnplugCase {
    std::vector<std::string> args;
    const char* unplugAt;  // the transaction the pull cuts
};

constexpr const char* kI2cBus3 = "dongle = I2CDEV\nbus = 3\n";

TEST_F(CtlUnplug, EverySubcommandEndsWithTheUnpluggedCauseAndStatus3) {
    const UnplugCase cases[] = {
        {{"get", "Brightness"}, "1"},          // the first access
        {{"set", "Brightness", "0x40"}, "1"},  //
        {{"info"}, "3"},                       // in the middle of a sequence
        {{"dump"}, "40"},                      //
        {{"save-registers", "r.rgf"}, "17"},   //
        {{"save-eeprom", "e.rgf"}, "30"},      //
        {{"push-to-white"}, "3"},              // while the camera measures
        {{"command", "store"}, "1"},           //
    };
    for (const bool onI2cBus : {false, true}) {
        if (onI2cBus) {
            WriteText("settings.cfg", kI2cBus3);
        }
        for (const UnplugCase& c : cases) {
            SCOPED_TRACE(c.args[0] + (onI2cBus ? " on /dev/i2c-3" : " on the dongle"));
            std::vector<std::string> emulate = {"--unplug-at", c.unplugAt};
            if (onI2cBus) {
                emulate.insert(emulate.end(), {"--i2c-dev", "3"});
            }
            const CtlOutcome outcome = Run(c.args, emulate);
            EXPECT_EQ(outcome.status, 3) << outcome.err;
            EXPECT_THAT(outcome.err, HasSubstr("adapter unplugged: "));
            // The cut transaction never reached the bus, and nothing came after it.
            EXPECT_THAT(outcome.trace, SizeIs(std::stoul(c.unplugAt) - 1));
            EXPECT_FALSE(fs::exists(Path("r.rgf")));
            EXPECT_FALSE(fs::exists(Path("e.rgf")));
        }
    }
}

TEST_F(CtlUnplug, ACutEepromWriteSaysHowManyChunksAreWrittenAndWhereTheBackupIs) {
    ASSERT_EQ(Run({"save-eeprom", "e.rgf"}).status, 0);
    // The serial number and 64 chunks of backup, then the 21st chunk written.
    const CtlOutcome outcome = Run({"write-eeprom", "e.rgf"}, {"--unplug-at", "86"});
    EXPECT_EQ(outcome.status, 3);
    ASSERT_THAT(Backups(), SizeIs(1));
    const std::string backup = Backups()[0].string();
    EXPECT_THAT(outcome.err, HasSubstr("adapter unplugged: "));
    EXPECT_THAT(outcome.err,
                EndsWith("t9l53ctl: EEPROM write cut by the adapter's unplug: 20 of 64 chunks "
                         "written; the contents before the write are in " +
                         backup + "\n"));
    EXPECT_THAT(outcome.trace, SizeIs(85));
    EXPECT_THAT(outcome.trace.back(), HasSubstr("W 70 A2 30 "));
}

TEST_F(CtlUnplug, WaitForCameraWaitsForAnAdapterPluggedInLater) {
    // The emulator starts without an adapter; SIGUSR2 plugs one in while the tool waits.
    const CtlOutcome outcome =
        RunScript("(sleep 0.5; kill -USR2 $PPID) & ctl --wait-for-camera 20 get Brightness",
                  {"--no-adapter"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x80\n");
    EXPECT_EQ(outcome.trace.back(), "R 70 31 00 : 80");
}

TEST_F(CtlUnplug, TheCommandAfterAReplugWorksOnTheNewDevice) {
    for (const bool onI2cBus : {false, true}) {
        SCOPED_TRACE(onI2cBus ? "on /dev/i2c-3" : "on the dongle");
        std::vector<std::string> emulate = {"--unplug-at", "1", "--replug-after", "0"};
        if (onI2cBus) {
            WriteText("settings.cfg", kI2cBus3);
            emulate.insert(emulate.end(), {"--i2c-dev", "3"});
        }
        const CtlOutcome outcome = RunScript(
            "ctl get Brightness; echo $?; ctl --wait-for-camera 20 get Contrast", emulate);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "3\n0x40\n");
        EXPECT_EQ(outcome.trace.back(), "R 70 31 01 : 40");
    }
}

}  // namespace
}  // namespace t9l53::test
