// How t9l53ctl reads the connection step's result: the exit status it goes on with, while the
// link's messages pass once through the message hook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "access_cause.h"
#include "camera.h"
#include "link_session.h"
#include "seams.h"
#include "tool_messages.h"

namespace t9l53 {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ConnectForToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/t9l53-ctl-connect-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previousFolder_ = fs::current_path();
        fs::current_path(folder_);
        previousMessages_ =
            SetMessageFunction([this](MessageOwner, const std::string& text, const std::string&) {
                messages_.push_back(text);
            });
        // The tool's own words, as its main names them.
        previousFrontEnd_ = CauseFrontEnd();
        SetCauseFrontEnd(FrontEnd::Tool);
    }
    void TearDown() override {
        SetCauseFrontEnd(previousFrontEnd_);
        SetMessageFunction(previousMessages_);
        fs::current_path(previousFolder_);
        fs::remove_all(folder_);
    }

    Camera camera_;  // the test's own, on a fresh link state
    fs::path folder_;
    std::vector<std::string> messages_;

  private:
    fs::path previousFolder_;
    MessageFunction previousMessages_;
    FrontEnd previousFrontEnd_ = FrontEnd::Window;
};

TEST_F(ConnectForToolTest, ANamedSettingsFileThatIsMissingIsBadInput) {
    const std::string path = (folder_ / "missing.cfg").string();
    EXPECT_EQ(ConnectForTool(camera_, path), kExitBadInput);
    EXPECT_THAT(messages_, ElementsAre("Can't open file " + path + ", error = 2\n"));
}

TEST_F(ConnectForToolTest, NoSettingsFileInTheWorkingFolderGoesOnWithTheDefaults) {
    EXPECT_EQ(ConnectForTool(camera_, std::nullopt), kExitSuccess);
    EXPECT_THAT(messages_, ElementsAre("Can't open file ./settings.cfg, error = 2\n"));
    EXPECT_EQ(camera_.Settings().dongle, I2CKESTRONEL);
}

TEST_F(ConnectForToolTest, AnAdapterThatCannotBeConnectedIsAnAdapterFailure) {
    std::ofstream(folder_ / "settings.cfg") << "dongle = I2CKESTRONEL_NG\n";
    EXPECT_EQ(ConnectForTool(camera_, std::nullopt), kExitAdapterFailed);
    EXPECT_THAT(messages_,
                ElementsAre("Could not connect to I2C Dongle!\n"
                            "no transport: the Kestronel Next generation I2C Dongle has no "
                            "transport to the camera; name another adapter kind (dongle = in the "
                            "settings) and run the command again"));
}

TEST_F(ConnectForToolTest, AConnectedAdapterGoesOnQuietly) {
    const std::string path = (folder_ / "mine.cfg").string();
    std::ofstream(path) << "dongle = I2CKESTRONEL\ndevice = 0x36\n";
    EXPECT_EQ(ConnectForTool(camera_, path), kExitSuccess);
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_EQ(camera_.Settings().device, 0x36);
}

}  // namespace
}  // namespace t9l53
