// t9l53ctl's exit status tells the kind of failure alike in every subcommand: 1 the camera
// (silent, or a difference), 2 usage or a bad file, 3 the adapter (missing, timed out), 4 the
// adapter held by another program.
#include <gmock/gmock.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::HasSubstr;

using CtlExitStatus = CtlTest;

// Every subcommand that reaches the camera, with files a fault-free run made.
const std::vector<std::vector<std::string>> kCameraCommands = {
    {"info"},
    {"get", "Brightness"},
    {"set", "Brightness", "0x10"},
    {"dump"},
    {"save-registers", "new-registers.rgf"},
    {"load-registers", "registers.rgf"},
    {"save-eeprom", "new-eeprom.rgf"},
    {"write-eeprom", "eeprom.rgf"},
    {"compare", "registers.rgf"},
    {"compare", "eeprom.rgf"},
    {"command", "reboot"},
    {"scan"},
};

// A shell line that holds the maker's dongle's adapter lock (as another t9l53ctl would) while
// `ctl` runs: the emulated machine's lock folder.
const char kHoldingTheAdapter[] =
    "d=\"$UMOCKDEV_DIR/run/lock\"; mkdir -p \"$d\" && "
    "exec 9>\"$d/t9l53-adapter-I2CKESTRONEL.lock\" && flock -n 9 && ctl";

struct Fault {
    const char* name;
    std::vector<std::string> emulate;
    bool holdAdapter;
    int status;
};

const Fault kFaults[] = {
    {"no adapter", {"--no-adapter"}, false, 3},
    {"adapter time-out", {"--stuck-pipe", "88"}, false, 3},
    {"silent camera", {"--silent"}, false, 1},
    {"adapter busy", {}, true, 4},
};

std::string Joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        line += " " + arg;
    }
    return line;
}

TEST_F(CtlExitStatus, EachFaultGivesItsStatusInEverySubcommand) {
    ASSERT_EQ(Run({"save-registers", "registers.rgf"}).status, 0);
    ASSERT_EQ(Run({"save-eeprom", "eeprom.rgf"}).status, 0);
    // A stuck pipe fails its step when the bridge's time-out ends; a short one keeps this quick.
    environment_.push_back("BUSBRIDGE_TIMEOUT_MS=50");
    // So is the wait for the held adapter.
    environment_.push_back("T9L53_ADAPTER_WAIT_MS=100");
    for (const Fault& fault : kFaults) {
        for (const std::vector<std::string>& args : kCameraCommands) {
            const CtlOutcome outcome =
                fault.holdAdapter ? RunScript(kHoldingTheAdapter + Joined(args), fault.emulate)
                                  : Run(args, fault.emulate);
            EXPECT_EQ(outcome.status, fault.status) << fault.name << ":" << Joined(args) << "\n"
                                                    << outcome.err;
            if (fault.holdAdapter) {
                EXPECT_THAT(outcome.err, HasSubstr("the adapter is in use by another program"))
                    << Joined(args);
                EXPECT_TRUE(outcome.trace.empty()) << Joined(args);
            }
        }
    }
}

// Usage and bad files are 2, whatever the camera.
TEST_F(CtlExitStatus, UsageAndBadFilesAreTwo) {
    WriteText("text.rgf", "hello\n");
    const std::vector<std::vector<std::string>> calls = {
        {"get", "NoSuchRegister"},      {"set", "Brightness", "0x100"}, {"nosuchcommand"},
        {"load-registers", "text.rgf"}, {"write-eeprom", "text.rgf"},   {"compare", "text.rgf"},
        {"compare", "missing.rgf"},
    };
    for (const std::vector<std::string>& args : calls) {
        EXPECT_EQ(Run(args).status, 2) << Joined(args);
    }
}

}  // namespace
}  // namespace t9l53::test
