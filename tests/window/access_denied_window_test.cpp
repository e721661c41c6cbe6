// The window started by a user who may not open the adapter's node (mode 0000, as before the
// udev rule is installed): the cause and its fix in the start-up message, on the status line and
// once on standard error; and the same user on a node it may open reaches the camera.
#include "ordinary_user.h"
#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

constexpr const char* kCause =
    "access denied: no permission to open /dev/bus/usb/001/002 (USB 1209:0001); install the udev "
    "rule 70-t9l53.rules from the t9l53 package, then unplug the adapter and plug it in again";
constexpr const char* kOpensWithDefaults =
    "The window opens with the program's default values; nothing shown is from the camera.";

using AccessDeniedWindowTest = PanelFixture;

TEST_F(AccessDeniedWindowTest, IsSaidInTheMessageTheLineAndOnceOnStandardError) {
    emu::AdapterOptions options;
    options.noAccess = true;
    StartCameraWith(options, {});
    std::string err;
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        ::testing::internal::CaptureStderr();
        OpenPanel();
        err = ::testing::internal::GetCapturedStderr();
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, std::string("Could not access Camera, continue anyway\n") +
                                     kCause + "\n" + kOpensWithDefaults);
    EXPECT_EQ(messages_[0].caption, "ERROR");
    EXPECT_EQ(err, std::string("quorin_gui_T9L53: ") + kCause + "\n");
    std::string line = kCause;
    line[0] = 'A';
    EXPECT_EQ(view_->StatusLine(), line);
    EXPECT_THAT(Trace(), ::testing::IsEmpty());
}

TEST_F(AccessDeniedWindowTest, TheSameUserReachesTheCameraThroughANodeItMayOpen) {
    StartCameraWith({}, {});
    {
        AsOrdinaryUser user;
        ASSERT_TRUE(user.Ready());
        OpenPanel();
    }
    EXPECT_THAT(messages_, ::testing::IsEmpty());
    EXPECT_THAT(Trace(), ::testing::Not(::testing::IsEmpty()));
}

}  // namespace
}  // namespace t9l53::testing
