// The window's start-up with a settings.cfg that is no file: a pipe nobody writes to, an
// endless device. Each is refused at once and the window opens on the defaults.
#include <sys/stat.h>

#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

class SettingsFileWindowTest : public PanelFixture,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SettingsFileWindowTest, IsRefusedWithAccessDeniedAndTheDefaultsServe) {
    const std::string kind = GetParam();
    if (kind == "fifo") {
        ASSERT_EQ(::mkfifo((workDir_ / "settings.cfg").c_str(), 0600), 0);
    } else {
        std::filesystem::create_symlink(kind, workDir_ / "settings.cfg");
    }
    StartCamera();
    OpenPanel();
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front(),
              (CapturedMessage{"Can't open file ./settings.cfg, error = 5\n", "message"}));
    EXPECT_TRUE(view_->Title().ends_with("Using: Kestronel I2C Dongle at address: 0x70 (6kHz)"))
        << view_->Title();
    EXPECT_FALSE(Trace().empty()) << "the camera is reached on the defaults";
}

INSTANTIATE_TEST_SUITE_P(NoFile, SettingsFileWindowTest,
                         ::testing::Values("fifo", "/dev/zero", "/dev/null"));

}  // namespace
}  // namespace t9l53::testing
