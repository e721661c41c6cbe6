// t9l53ctl when the cable is pulled: every subcommand ends with the unplugged cause and exit
// status 3, on the maker's dongle and on a Linux I2C bus; a cut EEPROM write says how far it got
// and where the backup is; the next command after a replug works, and nothing of the cut one is
// written again; --wait-for-camera waits for an adapter plugged in later.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::SizeIs;

struct UnplugCase {
    std::vector<std::string> args;
    const char* unplugAt;  // the transaction the pull cuts
};

const UnplugCase kCutCases[] = {
    {{"get", "Brightness"}, "1"},          // the first access
    {{"set", "Brightness", "0x40"}, "1"},  //
    {{"info"}, "3"},                       // in the middle of a sequence
    {{"dump"}, "40"},                      //
    {{"save-registers", "r.rgf"}, "17"},   //
    {{"save-eeprom", "e.rgf"}, "30"},      //
    {{"push-to-white"}, "3"},              // while the camera measures
    {{"command", "store"}, "1"},           //
};

constexpr const char* kI2cBus3 = "dongle = I2CDEV\nbus = 3\n";

// The emulator's options for a cable on the dongle or on /dev/i2c-3.
std::vector<std::string> OnCable(bool onI2cBus, std::vector<std::string> options) {
    if (onI2cBus) {
        options.insert(options.end(), {"--i2c-dev", "3"});
    }
    return options;
}

// The next command once the adapter is back: the wait's probe, then the read.
constexpr const char* kNextCommand = "ctl --wait-for-camera 20 get Contrast";

class CtlUnplug : public CtlTest {
  protected:
    // Runs `check` for every cut case on the dongle, then on /dev/i2c-3.
    template <typename Check>
    void ForEachCutOnBothCables(Check check) {
        for (const bool onI2cBus : {false, true}) {
            if (onI2cBus) {
                WriteText("settings.cfg", kI2cBus3);
            }
            for (const UnplugCase& c : kCutCases) {
                SCOPED_TRACE(c.args[0] + (onI2cBus ? " on /dev/i2c-3" : " on the dongle"));
                check(c, onI2cBus);
            }
        }
    }
};

TEST_F(CtlUnplug, EverySubcommandEndsWithTheUnpluggedCauseAndStatus3) {
    ForEachCutOnBothCables([&](const UnplugCase& c, bool onI2cBus) {
        const CtlOutcome outcome = Run(c.args, OnCable(onI2cBus, {"--unplug-at", c.unplugAt}));
        EXPECT_EQ(outcome.status, 3) << outcome.err;
        EXPECT_THAT(outcome.err, HasSubstr("adapter unplugged: "));
        // The cut transaction never reached the bus, and nothing came after it.
        EXPECT_THAT(outcome.trace, SizeIs(std::stoul(c.unplugAt) - 1));
        EXPECT_FALSE(fs::exists(Path("r.rgf")));
        EXPECT_FALSE(fs::exists(Path("e.rgf")));
    });
}

TEST_F(CtlUnplug, AfterEachCutTheNextCommandWorksOnceTheAdapterIsBack) {
    ForEachCutOnBothCables([&](const UnplugCase& c, bool onI2cBus) {
        std::string cut = "ctl";
        for (const std::string& arg : c.args) {
            cut += " " + arg;
        }
        const CtlOutcome outcome =
            RunScript(cut + "; echo $?; " + kNextCommand,
                      OnCable(onI2cBus, {"--unplug-at", c.unplugAt, "--replug-after", "0"}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_THAT(outcome.out, EndsWith("3\n0x40\n"));
        // What came before the cut, then only the next command's probe and read.
        const std::size_t before = std::stoul(c.unplugAt) - 1;
        ASSERT_THAT(outcome.trace, SizeIs(before + 2));
        EXPECT_EQ(outcome.trace[before], "R 70 31 FF : 01");
        EXPECT_EQ(outcome.trace[before + 1], "R 70 31 01 : 40");
    });
}

TEST_F(CtlUnplug, ACutEepromWriteSaysHowManyChunksAreWrittenAndWhereTheBackupIs) {
    for (const bool onI2cBus : {false, true}) {
        SCOPED_TRACE(onI2cBus ? "on /dev/i2c-3" : "on the dongle");
        if (onI2cBus) {
            WriteText("settings.cfg", kI2cBus3);
        }
        const std::vector<std::string> bus = OnCable(onI2cBus, {});
        ASSERT_EQ(Run({"save-eeprom", "e.rgf"}, bus).status, 0);
        const std::vector<std::filesystem::path> backupsBefore = Backups();
        // The serial number and 64 chunks of backup, then the 21st chunk written; the next
        // command once the adapter is back.
        const CtlOutcome outcome =
            RunScript(std::string("ctl write-eeprom e.rgf; echo $?; ") + kNextCommand,
                      OnCable(onI2cBus, {"--unplug-at", "86", "--replug-after", "0"}));
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "3\n0x40\n");
        // Both rounds may fall in one second: the second backup's name then has a "-2" and
        // sorts before the first, so the new one is the name that was not there before.
        std::vector<std::filesystem::path> added;
        std::ranges::set_difference(Backups(), backupsBefore, std::back_inserter(added));
        ASSERT_THAT(added, SizeIs(1));
        const std::string backup = added.front().string();
        EXPECT_THAT(outcome.err, HasSubstr("adapter unplugged: "));
        EXPECT_THAT(outcome.err,
                    EndsWith("t9l53ctl: EEPROM write cut by the adapter's unplug: 20 of 64 "
                             "chunks written; the contents before the write are in " +
                             backup + "\n"));
        ASSERT_THAT(outcome.trace, SizeIs(87));
        EXPECT_THAT(outcome.trace[84], HasSubstr("W 70 A2 30 "));
        EXPECT_EQ(outcome.trace[85], "R 70 31 FF : 01");
    }
}

TEST_F(CtlUnplug, WaitForCameraRidesOverAnUnplugAtItsFirstTry) {
    for (const bool onI2cBus : {false, true}) {
        SCOPED_TRACE(onI2cBus ? "on /dev/i2c-3" : "on the dongle");
        if (onI2cBus) {
            WriteText("settings.cfg", kI2cBus3);
        }
        const CtlOutcome outcome =
            Run({"--wait-for-camera", "20", "get", "Brightness"},
                OnCable(onI2cBus, {"--unplug-at", "1", "--replug-after", "300"}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "0x80\n");
        // The tries before the last say nothing of their own (the bridge may still print
        // that it did not find the adapter).
        EXPECT_THAT(outcome.err, Not(HasSubstr("unplugged")));
        EXPECT_THAT(outcome.err, Not(HasSubstr("no camera answered")));
        EXPECT_THAT(outcome.trace, ElementsAre("R 70 31 FF : 01", "R 70 31 00 : 80"));
    }
}

TEST_F(CtlUnplug, AnAdapterPulledBetweenCommandsIsSaidAndWaitedFor) {
    for (const bool onI2cBus : {false, true}) {
        SCOPED_TRACE(onI2cBus ? "on /dev/i2c-3" : "on the dongle");
        if (onI2cBus) {
            WriteText("settings.cfg", kI2cBus3);
        }
        // Pulled (SIGUSR1) while no command runs; plugged in again (SIGUSR2) while the last
        // one waits.
        const std::string node = onI2cBus ? "/dev/i2c-3" : "/dev/bus/usb/001/002";
        const CtlOutcome outcome =
            RunScript("ctl get Brightness; kill -USR1 $PPID; while [ -e " + node +
                          " ]; do sleep 0.01; done; ctl get Brightness; echo $?; "
                          "(sleep 0.5; kill -USR2 $PPID) & ctl --wait-for-camera 20 get Contrast",
                      OnCable(onI2cBus, {}));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "0x80\n3\n0x40\n");
        EXPECT_THAT(outcome.err, HasSubstr(onI2cBus ? "There is no I2C bus /dev/i2c-3"
                                                    : "no adapter: no USB device 1209:0001"));
        EXPECT_THAT(outcome.trace,
                    ElementsAre("R 70 31 00 : 80", "R 70 31 FF : 01", "R 70 31 01 : 40"));
    }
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
