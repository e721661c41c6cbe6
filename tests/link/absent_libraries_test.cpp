// Neither FTDI's library nor i2capi32 can be found: no FT4222 device is listed, nothing is
// connected, and no access reports success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ft4222_link.h"
#include "ftdi_functions.h"
#include "link_session.h"
#include "system_library.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using testing::ExpectEveryAccessFails;
using ::testing::IsEmpty;
using testing::kConnectionFailed;

class AbsentLibrariesTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        for (const char* name : {"libft4222.so", "libi2capi32.so"}) {
            if (void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
                dlclose(library);
                GTEST_SKIP() << name << " is installed on this machine";
            }
        }
    }
};

TEST_F(AbsentLibrariesTest, ALibraryInTheWorkingFolderIsNeverLoaded) {
    // A copy of a loadable library beside the settings file, where a careless lookup finds it.
    const auto folder = std::filesystem::temp_directory_path() / "t9l53-workdir-library";
    std::filesystem::create_directories(folder);
    for (const char* name : {"libft4222.so", "libi2capi32.so"}) {
        std::filesystem::copy_file(FAKE_FT4222_LIBRARY, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    EXPECT_EQ(LoadSystemLibrary("libft4222.so"), nullptr);
    EXPECT_EQ(LoadSystemLibrary("./libft4222.so"), nullptr);
    EXPECT_EQ(LoadSystemLibrary((folder / "libft4222.so").c_str()), nullptr);
    EXPECT_EQ(FtdiLibrary(), nullptr);
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(
        messages,
        ElementsAre(std::string(kConnectionFailed) +
                    "\nlibrary not found: libi2capi32.so not found in the system's library path"
                    "; install the adapter maker's library, then start the program again"));
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST_F(AbsentLibrariesTest, NoFtdiLibraryListsNoDevice) {
    EXPECT_EQ(FtdiLibrary(), nullptr);
    EXPECT_EQ(ListFt4222Devices(Link()), 0);
}

TEST_F(AbsentLibrariesTest, Ft4222Debug0FailsToConnect) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(messages, ElementsAre(std::string(kConnectionFailed) +
                                      "\nlibrary not found: libft4222.so (FTDI's LibFT4222) not "
                                      "found in the system's library path; install the adapter "
                                      "maker's library, then start the program again"));
    ExpectEveryAccessFails();
    CloseLink();
}

TEST_F(AbsentLibrariesTest, Ft4222Debug1ConnectsQuietlyAndEveryAccessFails) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    ExpectEveryAccessFails();
    CloseLink();
}

TEST_F(AbsentLibrariesTest, I2cBirdFailsToConnect) {
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(
        messages,
        ElementsAre(std::string(kConnectionFailed) +
                    "\nlibrary not found: libi2capi32.so not found in the system's library path"
                    "; install the adapter maker's library, then start the program again"));
    ExpectEveryAccessFails();
    CloseLink();
}

}  // namespace
}  // namespace t9l53
