// t9l53ctl run by a user who may not open the adapter's node (t9l53-emulate --no-access): the
// cause with its fix once on standard error, exit status 3, and nothing on the bus. Root may open
// any node, so as root the tool runs without the privilege to override file permissions, which
// leaves it where an ordinary user stands; any other user is refused by the node's mode alone.
#include <gmock/gmock.h>
#include <unistd.h>

#include "ctl_runner.h"

namespace t9l53::test {
namespace {

using ::testing::IsEmpty;

using CtlDenied = CtlTest;

// The shell words that start the tool as a user without that privilege.
std::string AsOrdinaryUser() {
    return ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search -- " : "";
}

constexpr const char* kUsbDenied =
    "t9l53ctl: access denied: no permission to open /dev/bus/usb/001/002 (USB 1209:0001); install "
    "the udev rule 70-t9l53.rules from the t9l53 package, then unplug the adapter and plug it in "
    "again";

struct DeniedCase {
    const char* settings;
    std::vector<std::string> emulate;  // besides --no-access
    const char* args;
    const char* cause;
};

const DeniedCase kDeniedCases[] = {
    {"dongle = I2CKESTRONEL\n", {}, "info", kUsbDenied},
    {"dongle = I2CKESTRONEL\n", {}, "set Brightness 0x10", kUsbDenied},
    {"dongle = I2CDEV\nbus = 3\n",
     {"--i2c-dev", "3"},
     "get Brightness",
     "No permission to open /dev/i2c-3. The user needs read and write access to it, usually as "
     "a member of the i2c group: check with \"ls -l /dev/i2c-3\" and \"id -nG\"; add the user "
     "with \"sudo usermod -aG i2c $USER\" and log in again."},
};

TEST_F(CtlDenied, EachAdapterKindSaysTheCauseAndItsFixOnce) {
    for (const DeniedCase& c : kDeniedCases) {
        WriteText("settings.cfg", c.settings);
        std::vector<std::string> emulate = c.emulate;
        emulate.push_back("--no-access");
        const CtlOutcome outcome = RunScript(AsOrdinaryUser() + "\"$T9L53CTL\" " + c.args, emulate);
        EXPECT_EQ(outcome.status, 3) << c.args << "\n" << outcome.err;
        EXPECT_EQ(CountOf(outcome.err, std::string(c.cause) + "\n"), 1u) << outcome.err;
        EXPECT_EQ(outcome.out, "") << c.args;
        EXPECT_THAT(outcome.trace, IsEmpty()) << c.args;
    }
}

// The same user on the same nodes with their access rights reaches the camera: the refusal
// above comes from the node's mode, not from anything else the drop of privilege took.
TEST_F(CtlDenied, TheSameUserReachesTheCameraThroughANodeItMayOpen) {
    for (const DeniedCase& c : kDeniedCases) {
        WriteText("settings.cfg", c.settings);
        const CtlOutcome outcome =
            RunScript(AsOrdinaryUser() + "\"$T9L53CTL\" get Brightness", c.emulate);
        EXPECT_EQ(outcome.status, 0) << c.settings << outcome.err;
        EXPECT_EQ(outcome.out, "0x80\n") << c.settings;
        EXPECT_EQ(outcome.err, "") << c.settings;
    }
}

}  // namespace
}  // namespace t9l53::test
