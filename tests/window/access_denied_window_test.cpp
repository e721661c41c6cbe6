// The window started by a user who may not open the adapter's node (mode 0000, as before the
// udev rule is installed or outside the i2c group): the cause and its fix in the start-up
// messages, on the status line and once on standard error; and the same user on a node it may
// open reaches the camera.
#include <memory>
#include <ostream>
#include <vector>

#include "emulated_i2c_dev.h"
#include "ordinary_user.h"
#include "own_error_lines.h"
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

const std::string kUsbCause =
    "access denied: no permission to open /dev/bus/usb/001/002 (USB 1209:0001); install the udev "
    "rule 70-t9l53.rules from the t9l53 package, then unplug the adapter and plug it in again";
const std::string kI2cBusCause =
    "access denied: no permission to open /dev/i2c-3; add the user to the i2c group (\"sudo "
    "usermod -aG i2c $USER\") and log in again";

struct DeniedCase {
    const char* name;
    const char* settings;
    bool onI2cBus;  // the camera on the emulated /dev/i2c-3 instead of behind the USB adapter
    std::string cause;
    // What the connection step says before the probe's message ("" when it succeeds).
    std::string connectionReason;
};

void PrintTo(const DeniedCase& c, std::ostream* out) {
    *out << c.name;
}

class AccessDeniedWindowTest : public PanelFixture,
                               public ::testing::WithParamInterface<DeniedCase> {
  protected:
    void TearDown() override {
        PanelFixture::TearDown();
        bus_.reset();
    }
    void StartTransport(bool noAccess) {
        WriteSettings(GetParam().settings);
        if (!GetParam().onI2cBus) {
            emu::AdapterOptions options;
            options.noAccess = noAccess;
            StartCamera(options);
            return;
        }
        emu::I2cDevOptions options;
        options.noAccess = noAccess;
        options.bus.trace = trace_;
        std::string error;
        bus_ = emu::EmulatedI2cDev::Start(options, error);
        ASSERT_TRUE(bus_) << error;
    }

    std::unique_ptr<emu::EmulatedI2cDev> bus_;
};

TEST_P(AccessDeniedWindowTest, IsSaidInTheMessagesTheLineAndOnceOnStandardError) {
    ASSERT_NO_FATAL_FAILURE(StartTransport(true));
    std::string err;
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        ::testing::internal::CaptureStderr();
        OpenPanel();
        err = ::testing::internal::GetCapturedStderr();
    }
    const DeniedCase& c = GetParam();
    std::vector<ShownMessage> expected;
    if (!c.connectionReason.empty()) {
        expected.push_back(
            {"Could not connect to I2C Dongle!\n" + c.connectionReason + "\n" + kOpensWithDefaults,
             "message"});
    }
    expected.push_back(
        {"Could not access Camera, continue anyway\n" + c.cause + "\n" + kOpensWithDefaults,
         "ERROR"});
    EXPECT_EQ(messages_, expected);
    EXPECT_EQ(OwnErrorLines(err), "quorin_gui_T9L53: " + c.cause + "\n");
    std::string line = c.cause;
    line[0] = 'A';
    EXPECT_EQ(view_->StatusLine(), line);
    EXPECT_THAT(Trace(), ::testing::IsEmpty());
}

TEST_P(AccessDeniedWindowTest, TheSameUserReachesTheCameraThroughANodeItMayOpen) {
    ASSERT_NO_FATAL_FAILURE(StartTransport(false));
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        OpenPanel();
    }
    EXPECT_THAT(messages_, ::testing::IsEmpty());
    EXPECT_THAT(Trace(), ::testing::Not(::testing::IsEmpty()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AccessDeniedWindowTest,
    ::testing::Values(DeniedCase{"UsbAdapter", "dongle = I2CKESTRONEL\n", false, kUsbCause, ""},
                      DeniedCase{"LinuxI2cBus", "dongle = I2CDEV\nbus = 3\n", true, kI2cBusCause,
                                 "No permission to open /dev/i2c-3. The user needs read and "
                                 "write access to it, usually as a member of the i2c group: "
                                 "check with \"ls -l /dev/i2c-3\" and \"id -nG\"; add the user "
                                 "with \"sudo usermod -aG i2c $USER\" and log in again."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace t9l53::testing
