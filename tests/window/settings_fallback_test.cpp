// Started from the desktop menu the program runs in the home folder: without a settings.cfg
// there, the user's configuration folder supplies it, and the title says which file that was.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "panel_fixture.h"

namespace t9l53::testing {
namespace {

using ::testing::IsEmpty;

class SettingsFallbackTest : public PanelFixture {
  protected:
    void SetUp() override {
        PanelFixture::SetUp();
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            previousConfig_ = old;
        }
        ::setenv("XDG_CONFIG_HOME", (workDir_ / "config").c_str(), 1);
        userFile_ = workDir_ / "config" / "t9l53" / "settings.cfg";
        std::filesystem::create_directories(userFile_.parent_path());
        std::ofstream(userFile_) << "dongle = I2CKESTRONEL\nspeed = 5000\ndevice = 0x72\n";
    }
    void TearDown() override {
        ::setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
        PanelFixture::TearDown();
    }

    std::filesystem::path userFile_;

  private:
    std::string previousConfig_;
};

TEST_F(SettingsFallbackTest, UserFileIsReadWhenTheWorkingFolderHasNoneAndTheTitleNamesIt) {
    emu::AdapterOptions options;
    options.bus.cameraAddress = 0x72;
    StartCamera(options);
    OpenPanel();
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(view_->Title(),
              "GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at "
              "address: 0x72 (5kHz), Settings: " +
                  userFile_.string());
    // The camera was reached at the address that file names.
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace().front(), "R 72 31 FF : 01");
}

TEST_F(SettingsFallbackTest, TheWorkingFolderFileWins) {
    WriteSettings("dongle = I2CKESTRONEL\nspeed = 3000\n");
    StartCamera();
    OpenPanel();
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(view_->Title(),
              "GUI Controller for T9L53 camera, Version: 1.0.0.23, Using: Kestronel I2C Dongle at "
              "address: 0x70 (3kHz)");
}

}  // namespace
}  // namespace t9l53::testing
