// t9l53-emulate as a technician runs it: a small libusb program (usb_probe) under it, and the
// command line's errors.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EmulateCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("t9l53-emulate-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // t9l53-emulate with `options`, then "--" and `command` unless it is empty.
    Outcome Emulate(const std::vector<std::string>& options,
                    const std::vector<std::string>& command) {
        std::string line = Quote(T9L53_EMULATE);
        for (const auto& option : options) {
            line += " " + Quote(option);
        }
        if (!command.empty()) {
            line += " --";
            for (const auto& arg : command) {
                line += " " + Quote(arg);
            }
        }
        line += " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
        const int raw = std::system(line.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        outcome.out = ReadFile(dir_ / "out");
        outcome.err = ReadFile(dir_ / "err");
        return outcome;
    }

    Outcome Probe(const std::vector<std::string>& options, std::vector<std::string> args) {
        args.insert(args.begin(), T9L53_USB_PROBE);
        return Emulate(options, args);
    }

    fs::path dir_;
};

TEST_F(EmulateCommand, ProgramFindsTheAdapterWritesAndReadsBack) {
    const Outcome outcome = Probe({}, {"write-read", "1F", "5A"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "write status: 0\nread status: 0\nvalue: 5A\n");
}

TEST_F(EmulateCommand, NoAdapterShowsNoDevice) {
    const Outcome outcome = Probe({"--no-adapter"}, {"count"});
    EXPECT_EQ(outcome.out, "adapters: 0\n");
    EXPECT_EQ(outcome.status, 1);
}

TEST_F(EmulateCommand, SilentCameraGivesStatus5) {
    const Outcome outcome = Probe({"--silent"}, {"write-read", "00", "01"});
    EXPECT_EQ(outcome.out, "write status: 5\nread status: 5\nvalue: FF\n");
}

TEST_F(EmulateCommand, TraceFileHoldsExactlyTheTransactions) {
    const fs::path trace = dir_ / "bus.trace";
    const Outcome outcome =
        Probe({"--trace", trace.string(), "--nack", "31 0A"}, {"write-read", "0A", "77"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadFile(trace), "W 70 30 0A 77\nR 70 31 0A : NACK\n");
}

TEST_F(EmulateCommand, OtherCameraAddress) {
    const Outcome at21 = Probe({"--address", "0x42"}, {"run", "08 00 01 21 00 31"});
    EXPECT_EQ(at21.out, "data: 80\nstatus: 0\n");
    const Outcome at38 = Probe({"--address", "0x42"}, {"run", "08 00 01 38 00 31"});
    EXPECT_EQ(at38.out, "data: FF\nstatus: 5\n");
}

// A camera powering up: not acknowledged at first, acknowledged once the delay is over.
TEST_F(EmulateCommand, StartDelayKeepsTheCameraSilentAtFirst) {
    const std::string probe = Quote(T9L53_USB_PROBE);
    const Outcome outcome = Emulate(
        {"--start-delay", "300"},
        {"sh", "-c",
         probe + " run '08 00 01 38 00 31' && sleep 0.5 && " + probe + " run '08 00 01 38 00 31'"});
    EXPECT_EQ(outcome.out, "data: FF\nstatus: 5\ndata: 80\nstatus: 0\n") << outcome.err;
}

TEST_F(EmulateCommand, NackAfterCountsTransactions) {
    const Outcome outcome = Probe({"--nack-after", "1"}, {"write-read", "00", "01"});
    EXPECT_EQ(outcome.out, "write status: 0\nread status: 5\nvalue: FF\n");
}

TEST_F(EmulateCommand, RepeatedNackOptions) {
    const fs::path trace = dir_ / "bus.trace";
    Probe({"--trace", trace.string(), "--nack", "30 00", "--nack", "0x31,0x00"},
          {"write-read", "00", "01"});
    EXPECT_EQ(ReadFile(trace), "W 70 30 00 01 NACK\nR 70 31 00 : NACK\n");
}

TEST_F(EmulateCommand, LateStatusComesAfterTheClientGaveUp) {
    const Outcome late =
        Probe({"--late-status", "1", "--nack", "31 00"}, {"late", "08 00 01 38 00 31"});
    EXPECT_EQ(late.out, "transfer failed: LIBUSB_ERROR_TIMEOUT\nlate status: 05\n") << late.err;
    const Outcome inTime = Probe({"--nack", "31 00"}, {"late", "08 00 01 38 00 31"});
    EXPECT_EQ(inTime.out, "data: FF\nstatus: 5\nlate status: LIBUSB_ERROR_TIMEOUT\n");
}

// A stuck status pipe keeps the status for good, where a late one arrives after the time-out.
TEST_F(EmulateCommand, StuckPipeNeverCompletesATransfer) {
    const Outcome stuck = Probe({"--stuck-pipe", "0x88"}, {"late", "08 00 01 38 00 31"});
    EXPECT_EQ(stuck.out,
              "transfer failed: LIBUSB_ERROR_TIMEOUT\nlate status: LIBUSB_ERROR_TIMEOUT\n")
        << stuck.err;
}

TEST_F(EmulateCommand, StateSurvivesARestart) {
    const std::string state = (dir_ / "camera").string();
    const std::string probe = Quote(T9L53_USB_PROBE);
    const Outcome first = Emulate(
        {"--state", state},
        {"sh", "-c",
         probe + " run '01 00 03 38 00 30' '30 00 44' && " +      // register 0x00
             probe + " run '01 00 03 38 F0 30' '30 F0 01' && " +  // store
             probe + " run '01 00 03 38 01 30' '30 01 55' && " +  // not stored
             probe +
             " run '01 00 12 38 10 A0' 'A0 10 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F'"});
    ASSERT_EQ(first.status, 0) << first.out << first.err;
    EXPECT_EQ(Probe({"--state", state}, {"run", "08 00 02 38 00 31"}).out,
              "data: 44 40\nstatus: 0\n");
    EXPECT_EQ(Probe({"--state", state}, {"run", "08 00 02 38 1E A1"}).out,
              "data: 0E 0F\nstatus: 0\n");
    // Without --state every run starts from the factory.
    EXPECT_EQ(Probe({}, {"run", "08 00 01 38 00 31"}).out, "data: 80\nstatus: 0\n");
}

// The serial number read at sub-address 0x25 (byte 0 first): the one --serial gives, shown by
// the program as that same number, and kept in the state folder.
TEST_F(EmulateCommand, SerialOptionGivesTheCameraItsOwnNumber) {
    const std::vector<std::string> readSerial = {"run", "05 00 10 38 25 00"};
    const std::string zeros = " 00 00 00 00 00 00 00 00 00 00 00 00 00\nstatus: 0\n";
    EXPECT_EQ(Probe({"--serial", "0x0A0B0C"}, readSerial).out, "data: 0C 0B 0A" + zeros);
    EXPECT_EQ(Probe({"--serial", "a0b0c"}, readSerial).out, "data: 0C 0B 0A" + zeros);
    EXPECT_EQ(Probe({}, readSerial).out,
              "data: 54 39 4C 35 33 45 4D 55 30 30 30 30 30 30 30 31\nstatus: 0\n");
    const std::string state = (dir_ / "camera").string();
    ASSERT_EQ(Probe({"--state", state, "--serial", "0x0A0B0C"}, readSerial).status, 0);
    EXPECT_EQ(Probe({"--state", state}, readSerial).out, "data: 0C 0B 0A" + zeros);
}

TEST_F(EmulateCommand, ExitStatusOfTheCommandIsPassedThrough) {
    for (int status : {0, 1, 7, 42}) {
        EXPECT_EQ(Emulate({}, {"sh", "-c", "exit " + std::to_string(status)}).status, status);
    }
    EXPECT_EQ(Emulate({}, {"sh", "-c", "kill -TERM $$"}).status, 128 + SIGTERM);
}

TEST_F(EmulateCommand, CommandSeesTheUmockdevEnvironment) {
    const Outcome outcome =
        Emulate({}, {"sh", "-c", "test -d \"$UMOCKDEV_DIR\" && echo $LD_PRELOAD"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("libumockdev-preload.so"), std::string::npos) << outcome.out;
}

// umockdev's preload yields with usleep(0) after every forwarded call; the command's usleep is
// the emulator's, which skips the zero-length sleep.
TEST_F(EmulateCommand, CommandsPreloadTakesTheEmulatorsUsleep) {
    const Outcome outcome = Emulate({}, {"env", "LD_DEBUG=bindings", "LD_BIND_NOW=1", "true"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.err);
    std::string line;
    bool bound = false;
    while (std::getline(lines, line)) {
        bound = bound || (line.find("libumockdev-preload.so") != std::string::npos &&
                          line.find("libt9l53-preload-yield.so") != std::string::npos &&
                          line.find("`usleep'") != std::string::npos);
    }
    EXPECT_TRUE(bound) << outcome.err.substr(0, 2000);
}

// A command that waits for ever ends on SIGTERM or SIGINT, sent to it or to the emulator (which
// passes it on): the command starts with no signal blocked. It used to need SIGKILL.
TEST_F(EmulateCommand, AWaitingCommandEndsOnTerminationSignals) {
    struct Case {
        int signal;
        bool toCommand;
    };
    const Case cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGTERM, false}, {SIGINT, false}};
    for (const Case& each : cases) {
        const fs::path pidFile = dir_ / "command.pid";
        fs::remove(pidFile);
        const std::string script = "echo $$ >" + Quote((dir_ / "pid.tmp").string()) + " && mv " +
                                   Quote((dir_ / "pid.tmp").string()) + " " +
                                   Quote(pidFile.string()) + " && exec sleep 100";
        const pid_t emulator = ::fork();
        ASSERT_GE(emulator, 0);
        if (emulator == 0) {
            ::execl(T9L53_EMULATE, T9L53_EMULATE, "--", "sh", "-c", script.c_str(), nullptr);
            ::_exit(127);
        }
        // The command has started when its pid is in the file (bounded: 20 s in 10 ms steps).
        for (int step = 0; step < 2000 && !fs::exists(pidFile); ++step) {
            ::usleep(10000);
        }
        ASSERT_TRUE(fs::exists(pidFile));
        const pid_t command = std::stoi(ReadFile(pidFile));
        ::kill(each.toCommand ? command : emulator, each.signal);
        int status = 0;
        pid_t ended = 0;
        for (int step = 0; step < 1000 && ended == 0; ++step) {
            ended = ::waitpid(emulator, &status, WNOHANG);
            if (ended == 0) {
                ::usleep(10000);
            }
        }
        if (ended == 0) {
            ::kill(command, SIGKILL);
            ::waitpid(emulator, &status, 0);
        }
        EXPECT_NE(ended, 0) << "signal " << each.signal << " did not end the command";
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + each.signal);
    }
}

// A FIFO nobody reads as trace file is refused at once, not waited on.
TEST_F(EmulateCommand, ATraceFifoWithoutReaderIsRefused) {
    const fs::path fifo = dir_ / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Outcome outcome = Emulate({"--trace", fifo.string()}, {"true"});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_NE(outcome.err.find("a pipe nobody reads"), std::string::npos) << outcome.err;
}

// A shell line that runs the probe until it finds `adapters` adapters (at most about 5 s): a
// cable changed by a signal is changed on the emulator's own thread, a moment later.
std::string UntilAdapters(int adapters) {
    return "for i in $(seq 500); do " + Quote(T9L53_USB_PROBE) +
           " count | grep -qx 'adapters: " + std::to_string(adapters) +
           "' && break; sleep 0.01; done; ";
}

TEST_F(EmulateCommand, UnplugAtCutsThatTransactionAndTheReplugIsANewDevice) {
    const fs::path trace = dir_ / "bus.trace";
    const std::string probe = Quote(T9L53_USB_PROBE);
    const Outcome outcome = Emulate(
        {"--trace", trace.string(), "--unplug-at", "2", "--replug-after", "0"},
        {"sh", "-c",
         probe + " write-read 10 55; " + UntilAdapters(1) + probe + " run '08 00 01 38 10 31'"});
    EXPECT_EQ(outcome.out, "transfer failed\ndata: 55\nstatus: 0\n") << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(ReadFile(trace), "W 70 30 10 55\nR 70 31 10 : 55\n");
}

TEST_F(EmulateCommand, SignalsUnplugAndReplugWhenTheCallerChooses) {
    const std::string probe = Quote(T9L53_USB_PROBE);
    const Outcome outcome =
        Emulate({}, {"sh", "-c",
                     probe + " count; kill -USR1 $PPID; " + UntilAdapters(0) + probe +
                         " count; kill -USR2 $PPID; " + UntilAdapters(1) + probe + " count"});
    EXPECT_EQ(outcome.out, "adapters: 1\nadapters: 0\nadapters: 1\n") << outcome.err;
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(EmulateCommand, NoAdapterUntilTheSignalPlugsOneIn) {
    const std::string probe = Quote(T9L53_USB_PROBE);
    const Outcome outcome = Emulate(
        {"--no-adapter"},
        {"sh", "-c", probe + " count; kill -USR2 $PPID; " + UntilAdapters(1) + probe + " count"});
    EXPECT_EQ(outcome.out, "adapters: 0\nadapters: 1\n") << outcome.err;
}

TEST_F(EmulateCommand, CameraRestartAtGivesTheStoredSettingsBack) {
    const Outcome outcome = Probe({"--camera-restart-at", "2"}, {"write-read", "00", "5A"});
    EXPECT_EQ(outcome.out, "write status: 0\nread status: 0\nvalue: 80\n") << outcome.err;
}

struct BadCall {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> command;
};

void PrintTo(const BadCall& call, std::ostream* os) {
    *os << call.name;
}

class EmulateBadCall : public EmulateCommand, public ::testing::WithParamInterface<BadCall> {};

TEST_P(EmulateBadCall, OneLineErrorAndStatus2) {
    const Outcome outcome = Emulate(GetParam().options, GetParam().command);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    ASSERT_FALSE(outcome.err.empty());
    EXPECT_EQ(outcome.err.rfind("t9l53-emulate: ", 0), 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
}

const BadCall kBadCalls[] = {
    {"NoCommand", {}, {}},
    {"NothingAfterSeparator", {"--"}, {}},
    {"UnknownOption", {"--bogus"}, {"true"}},
    {"AddressNotAByte", {"--address", "0x170"}, {"true"}},
    {"AddressInReadForm", {"--address", "0x71"}, {"true"}},
    {"NackNotHex", {"--nack", "3G"}, {"true"}},
    {"NackEmpty", {"--nack", ""}, {"true"}},
    {"IgnoreNotHex", {"--ignore", "A4 5Z"}, {"true"}},
    {"NackAfterNegative", {"--nack-after", "-1"}, {"true"}},
    {"NackAfterNotANumber", {"--nack-after", "many"}, {"true"}},
    {"LateStatusZero", {"--late-status", "0"}, {"true"}},
    {"LateStatusNotANumber", {"--late-status", "2x"}, {"true"}},
    {"StuckPipeNotAPipe", {"--stuck-pipe", "03"}, {"true"}},
    {"StuckPipeNotHexadecimal", {"--stuck-pipe", "status"}, {"true"}},
    {"SignalAtNotHex", {"--interrupt-at", "A3 3Z"}, {"true"}},
    {"SignalAtZerothTime", {"--terminate-at", "A3 30@0"}, {"true"}},
    {"SignalAtTimeNotANumber", {"--terminate-at", "A3 30@2x"}, {"true"}},
    {"SignalAtNoBytes", {"--interrupt-at", "@2"}, {"true"}},
    {"OptionWithoutValue", {"--trace"}, {"true"}},
    {"TraceFileNotWritable", {"--trace", "/nonexistent-folder/bus.trace"}, {"true"}},
    {"CommandNotFound", {}, {"/nonexistent-folder/program"}},
    {"SameBusTwice", {"--i2c-dev", "3", "--i2c-dev", "3"}, {"true"}},
    {"TwoStatesForOneCamera", {"--state", "a", "--state", "b"}, {"true"}},
    {"TwoTracesForOneBus", {"--i2c-dev", "3", "--trace", "a", "--trace", "b"}, {"true"}},
    {"OneStateForTwoBuses", {"--i2c-dev", "3", "--i2c-dev", "4", "--state", "a"}, {"true"}},
    {"OneTraceForTwoBuses", {"--i2c-dev", "3", "--i2c-dev", "4", "--trace", "a"}, {"true"}},
    {"OneSerialForTwoBuses", {"--i2c-dev", "3", "--i2c-dev", "4", "--serial", "1"}, {"true"}},
    {"StartDelayNotANumber", {"--start-delay", "1s"}, {"true"}},
    {"StartDelayTooLong", {"--start-delay", "600001"}, {"true"}},
    {"SerialNotHex", {"--serial", "0x12G4"}, {"true"}},
    {"SerialEmpty", {"--serial", "0x"}, {"true"}},
    {"SerialTooLong", {"--serial", "0x" + std::string(33, '1')}, {"true"}},
    {"UnplugAtZero", {"--unplug-at", "0"}, {"true"}},
    {"UnplugAtNotANumber", {"--unplug-at", "soon"}, {"true"}},
    {"ReplugAfterWithoutUnplugAt", {"--replug-after", "10"}, {"true"}},
    {"ReplugAfterTooLong", {"--unplug-at", "1", "--replug-after", "600001"}, {"true"}},
    {"CameraRestartAtZero", {"--camera-restart-at", "0"}, {"true"}},
};

INSTANTIATE_TEST_SUITE_P(Calls, EmulateBadCall, ::testing::ValuesIn(kBadCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmulateCommand, HelpListsTheOptions) {
    const Outcome outcome = Emulate({"--help"}, {});
    EXPECT_EQ(outcome.status, 0);
    for (const char* option :
         {"--state", "--trace", "--address", "--silent", "--no-adapter", "--no-access", "--nack",
          "--ignore", "--nack-after", "--late-status", "--stuck-pipe", "--i2c-dev", "--serial",
          "--start-delay", "--unplug-at", "--replug-after", "--camera-restart-at", "SIGUSR1",
          "SIGUSR2"}) {
        EXPECT_NE(outcome.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
