// The i2capi32 kind on a library without I2cOpen: nothing of it is called.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kConnectionFailed;

class I2cBirdWithoutOpenTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        UseFake("libi2capi32.so", "T9L53_FAKE_I2C_INTERFACES", "I2cBird", false);
    }
};

TEST_F(I2cBirdWithoutOpenTest, WithoutI2cOpenNothingIsCalledAndTheConnectionFails) {
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(
        messages,
        ElementsAre(std::string(kConnectionFailed) +
                    "\nlibrary not found: libi2capi32.so has no I2cOpen: it is not an i2capi32 "
                    "library; install the adapter maker's library, then start the program again"));
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    // The accesses fail for the connection's reason, not for a second one.
    EXPECT_EQ(LastLinkCauseText(),
              "library not found: libi2capi32.so has no I2cOpen: it is not an i2capi32 library"
              "; install the adapter maker's library, then start the program again");
    CloseLink();
    EXPECT_THAT(Calls(), IsEmpty());
}

}  // namespace
}  // namespace t9l53
