// t9l53ctl on a Linux I2C bus: the camera on the emulated /dev/i2c-3 (t9l53-emulate --i2c-dev 3),
// reached through the kernel's i2c-dev interface as on a board or a USB bridge with a kernel
// driver; and the bus log (--trace, T9L53_TRACE) against the emulator's own trace.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::vector<std::string> kBus3 = {"--i2c-dev", "3"};
constexpr char kTraceVariable[] = "T9L53_TRACE";

class CtlI2cDev : public CtlTest {
  protected:
    void SetUp() override {
        CtlTest::SetUp();
        WriteText("settings.cfg", "dongle = I2CDEV\nbus = 3\n");
    }
    std::vector<std::string> WithBus3(std::vector<std::string> options) const {
        options.insert(options.end(), kBus3.begin(), kBus3.end());
        return options;
    }
};

TEST_F(CtlI2cDev, InfoReadsTheCameraThroughTheKernelInterface) {
    const CtlOutcome outcome = Run({"info"}, kBus3);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(Lines(outcome.out), Contains("Adapter           Linux I2C bus /dev/i2c-3"));
    EXPECT_THAT(Lines(outcome.out), Contains("Firmware version  1.23"));
    // The kernel driver sets the bus's speed; the file's is not used.
    EXPECT_THAT(Lines(outcome.out), Contains("Speed             set by the kernel driver"));
    EXPECT_THAT(
        outcome.trace,
        ElementsAre("R 70 31 FF : 01", "R 70 31 FE : 17", "R 70 31 F4 : 03", "R 70 31 F5 : 1E",
                    "R 70 25 : 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31"));
}

TEST_F(CtlI2cDev, TheBusMayBeNamedByItsPathAndTheCameraByAnotherAddress) {
    WriteText("settings.cfg", "dongle = I2CDEV\nbus = /dev/i2c-7\ndevice = 0x36\n");
    const CtlOutcome outcome = Run({"get", "Brightness"}, {"--i2c-dev", "7", "--address", "0x36"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x80\n");
    EXPECT_THAT(outcome.trace, ElementsAre("R 36 31 00 : 80"));
}

TEST_F(CtlI2cDev, SetWritesOneMessageAndGetReadsItBack) {
    const CtlOutcome outcome = RunScript("ctl set brightness 0x40 && ctl get brightness", kBus3);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x40\n");
    EXPECT_THAT(outcome.trace, Contains("W 70 30 00 40"));
    EXPECT_EQ(outcome.trace.back(), "R 70 31 00 : 40");
}

TEST_F(CtlI2cDev, TwoCamerasOnTwoBusesKeepTheirOwnStateAndTrace) {
    WriteText("bus4.cfg", "dongle = I2CDEV\nbus = 4\n");
    // Traces pair with the buses in order: bus3.trace for bus 3, the runner's own for bus 4.
    const std::vector<std::string> twoBuses = {"--i2c-dev", "3",
                                               "--state",   Path("camera3").string(),
                                               "--trace",   Path("bus3.trace").string(),
                                               "--i2c-dev", "4",
                                               "--state",   Path("camera4").string()};
    const CtlOutcome outcome = RunScript(
        "ctl set brightness 0x40 && ctl command store && ctl --settings bus4.cfg get brightness",
        twoBuses);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x80\n");
    EXPECT_THAT(Lines(ReadText("bus3.trace")), Contains("W 70 30 00 40"));
    EXPECT_THAT(outcome.trace, ElementsAre("R 70 31 00 : 80"));
    // "store" kept Brightness in camera 3's folder only.
    EXPECT_EQ(ReadText("camera3/stored-registers.bin").at(0), '\x40');
    EXPECT_EQ(ReadText("camera4/stored-registers.bin").at(0), '\x80');
}

// The data lines of a dump file, comments dropped.
std::vector<std::string> DataLines(const std::string& text) {
    std::vector<std::string> data;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("//", 0) != 0) {
            data.push_back(line);
        }
    }
    return data;
}

TEST_F(CtlI2cDev, EepromSavedAndWrittenBackRoundTrip) {
    const std::vector<std::string> state = WithBus3({"--state", Path("camera").string()});
    ASSERT_EQ(Run({"save-eeprom", "first.rgf"}, state).status, 0);
    std::string edited;
    bool changed = false;
    for (const std::string& line : Lines(ReadText("first.rgf"))) {
        const bool data = line.rfind("//", 0) != 0;
        edited += (data && !changed ? "A5" + line.substr(2) : line) + "\r\n";
        changed = changed || data;
    }
    WriteText("edited.rgf", edited);

    const CtlOutcome written =
        RunScript("ctl write-eeprom edited.rgf && ctl save-eeprom second.rgf", state);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_THAT(written.trace, Contains(HasSubstr("W 70 A0 00 A5")));
    const auto expected = DataLines(edited);
    ASSERT_EQ(expected.size(), 64u);
    EXPECT_EQ(expected[0].substr(0, 3), "A5 ");
    EXPECT_EQ(DataLines(ReadText("second.rgf")), expected);
}

TEST_F(CtlI2cDev, ScanProbesLikeI2cdetectAndFindsTheCamera) {
    const CtlOutcome outcome = Run({"scan"}, kBus3);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "0x70\n");
    // 0x08 to 0x77: a receive byte at 0x30-0x37 and 0x50-0x5F, a quick write elsewhere.
    ASSERT_EQ(outcome.trace.size(), 0x78u - 0x08u);
    EXPECT_EQ(outcome.trace.front(), "W 10 NACK");
    EXPECT_EQ(outcome.trace[0x30 - 0x08], "R 60 : NACK");
    EXPECT_EQ(outcome.trace[0x38 - 0x08], "W 70");
    EXPECT_EQ(outcome.trace[0x50 - 0x08], "R A0 : NACK");
    EXPECT_EQ(outcome.trace.back(), "W EE NACK");
    EXPECT_EQ(std::count_if(outcome.trace.begin(), outcome.trace.end(),
                            [](const std::string& line) { return line[0] == 'R'; }),
              8 + 16);
}

TEST_F(CtlI2cDev, FaultsOfTheCameraAreAccessFailures) {
    const CtlOutcome silent = Run({"info"}, WithBus3({"--silent"}));
    EXPECT_EQ(silent.status, 1);
    EXPECT_EQ(silent.err,
              "t9l53ctl: Reading register 0xFF failed 0x1000\n"
              "t9l53ctl: the camera did not acknowledge (NACK at address 0x70): No such device or "
              "address from /dev/i2c-3"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n");
    EXPECT_THAT(silent.trace, ElementsAre("R 70 31 FF : NACK"));

    const CtlOutcome nack = RunScript("ctl get 0x0A; ctl get 0x0B", WithBus3({"--nack", "31 0A"}));
    EXPECT_EQ(nack.out, "0x03\n");
    EXPECT_EQ(nack.err,
              "t9l53ctl: Reading register 0x0A failed 0x1000\n"
              "t9l53ctl: the camera did not acknowledge (NACK at address 0x70): No such device or "
              "address from /dev/i2c-3"
              "; check the camera's power and wiring and its address (device = in the settings), "
              "or run t9l53ctl scan\n");
    EXPECT_THAT(nack.trace, ElementsAre("R 70 31 0A : NACK", "R 70 31 0B : 03"));
}

TEST_F(CtlI2cDev, ConnectionFailuresSayWhatIsWrong) {
    const struct {
        const char* settings;
        const char* reason;
    } cases[] = {
        {"dongle = I2CDEV\n", "The settings name no I2C bus: add the key bus"},
        {"dongle = I2CDEV\nbus = 4\n",
         "There is no I2C bus /dev/i2c-4. Buses present: /dev/i2c-3."},
        {"dongle = I2CDEV\nbus = /dev/null\n",
         "/dev/null is not an I2C bus (not a device node of the kernel's i2c-dev driver). Buses "
         "present: /dev/i2c-3."},
    };
    for (const auto& c : cases) {
        WriteText("settings.cfg", c.settings);
        const CtlOutcome outcome = Run({"info"}, kBus3);
        EXPECT_EQ(outcome.status, 3) << c.settings;  // the adapter's fault
        EXPECT_THAT(outcome.err, HasSubstr("t9l53ctl: Could not connect to I2C Dongle!\n" +
                                           std::string(c.reason)))
            << c.settings;
        EXPECT_THAT(outcome.trace, ::testing::IsEmpty()) << c.settings;
    }
}

// A bus path that is no i2c-dev node is refused before it is opened: opening a device may act.
TEST_F(CtlI2cDev, ABusPathThatIsNoI2cNodeIsNeverOpened) {
    // The settings take bus paths under /dev only; /dev/shm is open to every user.
    const std::string fifo = "/dev/shm/t9l53-not-a-bus-" + std::to_string(::getpid());
    ::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, fifo.c_str(), IN_OPEN), 0);
    WriteText("settings.cfg", "dongle = I2CDEV\nbus = " + fifo + "\n");
    const CtlOutcome outcome = Run({"info"}, kBus3);
    alignas(inotify_event) char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    ::close(watch);
    ::unlink(fifo.c_str());
    EXPECT_EQ(outcome.status, 3);
    EXPECT_THAT(outcome.err, HasSubstr(fifo + " is not an I2C bus"));
    EXPECT_LT(got, 0) << "the bus path was opened";
}

// The bus log and the emulator's trace, for the same run, on the USB dongle and on the bus.
TEST_F(CtlI2cDev, TheBusLogEqualsTheEmulatorsTraceForEveryKind) {
    const struct {
        const char* settings;
        std::vector<std::string> options;
    } kinds[] = {{"dongle = I2CKESTRONEL\n", {}}, {"dongle = I2CDEV\nbus = 3\n", kBus3}};
    for (const auto& kind : kinds) {
        WriteText("settings.cfg", kind.settings);
        std::filesystem::remove(Path("bus.log"));
        const CtlOutcome outcome = RunScript(
            "ctl --trace bus.log info && ctl --trace bus.log set gamma1 0x11 && "
            "T9L53_TRACE=bus.log ctl save-eeprom eeprom.rgf",
            kind.options);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.trace.size(), 5u + 1u + 64u) << kind.settings;
        EXPECT_EQ(Lines(ReadText("bus.log")), outcome.trace) << kind.settings;
    }
}

TEST_F(CtlI2cDev, TheBusLogMarksFailedAccessesWithTheirStatus) {
    const CtlOutcome outcome = Run({"--trace", "bus.log", "info"}, WithBus3({"--nack", "31 F4"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.trace,
                ElementsAre("R 70 31 FF : 01", "R 70 31 FE : 17", "R 70 31 F4 : NACK"));
    EXPECT_THAT(Lines(ReadText("bus.log")),
                ElementsAre("R 70 31 FF : 01", "R 70 31 FE : 17",
                            "R 70 31 F4 : ERROR 0x1000 # the camera did not acknowledge (NACK at "
                            "address 0x70): No such device or address from /dev/i2c-3"));
}

TEST_F(CtlI2cDev, ABusLogThatCannotBeWrittenIsBadInput) {
    const CtlOutcome outcome = Run({"--trace", "no/such/folder/bus.log", "info"}, kBus3);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr("Can't open bus log no/such/folder/bus.log"));
    EXPECT_THAT(outcome.trace, ::testing::IsEmpty());
}

// Trace targets that would hang the tool or act on a device: refused before any access, whether
// named by --trace or by T9L53_TRACE. (A FIFO nobody reads used to block open() for ever.)
TEST_F(CtlI2cDev, ATraceTargetThatIsNoFileIsRefusedAtOnce) {
    ASSERT_EQ(::mkfifo(Path("unread.fifo").c_str(), 0600), 0);
    struct Case {
        const char* target;
        const char* reason;
    };
    const Case cases[] = {
        {"unread.fifo", "a pipe nobody reads"},
        {"/dev/null", "neither a regular file nor a pipe"},
        {".", "neither a regular file nor a pipe"},
    };
    for (const Case& each : cases) {
        const std::string message =
            std::string("Can't open bus log ") + each.target + ": " + each.reason;
        const CtlOutcome byOption = Run({"--trace", each.target, "info"}, kBus3);
        EXPECT_EQ(byOption.status, 2) << each.target;
        EXPECT_THAT(byOption.err, HasSubstr(message));
        EXPECT_THAT(byOption.trace, ::testing::IsEmpty()) << each.target;

        environment_.push_back(std::string(kTraceVariable) + "=" + each.target);
        const CtlOutcome byVariable = Run({"info"}, kBus3);
        environment_.pop_back();
        EXPECT_EQ(byVariable.status, 2) << each.target;
        EXPECT_THAT(byVariable.err, HasSubstr(message));
        EXPECT_THAT(byVariable.trace, ::testing::IsEmpty()) << each.target;
    }
}

// In a sticky folder anyone may write to, the bus log never follows a link: another user could
// have planted it there to have the tool append to a file of their choosing.
TEST_F(CtlI2cDev, ABusLogLinkInAStickyFolderIsNotFollowed) {
    ASSERT_EQ(::mkdir(Path("shared").c_str(), 0700), 0);
    ASSERT_EQ(::chmod(Path("shared").c_str(), 01777), 0);
    WriteText("victim.txt", "precious\n");
    ASSERT_EQ(::symlink(Path("victim.txt").c_str(), Path("shared/bus.log").c_str()), 0);
    const CtlOutcome outcome = Run({"--trace", "shared/bus.log", "get", "brightness"}, kBus3);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_THAT(outcome.err, HasSubstr("Can't open bus log shared/bus.log"));
    EXPECT_THAT(outcome.trace, ::testing::IsEmpty());
    EXPECT_EQ(ReadText("victim.txt"), "precious\n");

    // The same link in a folder of the user's own is followed.
    ASSERT_EQ(::symlink(Path("victim.txt").c_str(), Path("own.log").c_str()), 0);
    const CtlOutcome own = Run({"--trace", "own.log", "get", "brightness"}, kBus3);
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(ReadText("victim.txt"), "precious\nR 70 31 00 : 80\n");
}

TEST_F(CtlI2cDev, AFifoWithAReaderTakesTheBusLog) {
    ASSERT_EQ(::mkfifo(Path("read.fifo").c_str(), 0600), 0);
    const int reader = ::open(Path("read.fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const CtlOutcome outcome = Run({"--trace", "read.fifo", "get", "brightness"}, kBus3);
    char text[256] = {};
    const ssize_t got = ::read(reader, text, sizeof text - 1);
    ::close(reader);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    ASSERT_GT(got, 0);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(got)), "R 70 31 00 : 80\n");
}

}  // namespace
}  // namespace t9l53::test
