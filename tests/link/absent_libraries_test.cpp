// Neither FTDI's library nor i2capi32 can be found: no FT4222 device is listed, nothing is
// connected, and no access reports success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ft4222_link.h"
#include "ftdi_functions.h"
#include "link_session.h"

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

TEST_F(AbsentLibrariesTest, NoFtdiLibraryListsNoDevice) {
    EXPECT_EQ(FtdiLibrary(), nullptr);
    EXPECT_EQ(ListFt4222Devices(), 0);
}

TEST_F(AbsentLibrariesTest, Ft4222Debug0FailsToConnect) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(messages, ElementsAre(kConnectionFailed));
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
    EXPECT_THAT(messages, ElementsAre(kConnectionFailed));
    ExpectEveryAccessFails();
    CloseLink();
}

}  // namespace
}  // namespace t9l53
