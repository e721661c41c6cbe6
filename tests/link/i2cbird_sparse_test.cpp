// The i2capi32 kind on a library without I2cReadAfterRestart and I2cSetTimeout: the missing
// entry points are never called, the others serve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "link_session.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::kConnectionFailed;

class I2cBirdSparseTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        UseFake("libi2capi32.so", "T9L53_FAKE_I2C_INTERFACES", "I2cBird", false);
    }
};

TEST_F(I2cBirdSparseTest, WithoutReadAndTimeoutTheRestStillWorks) {
    EXPECT_EQ(Connect("dongle = I2CBIRD\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(Calls(), ElementsAre("I2cOpen 38", "I2cGetNextInterface ",
                                     "I2cGetInterfaceTypeStr IF0", "I2cSetInterfaceType 5EED IF0",
                                     "I2cSetIOAddress 5EED 378", "I2cSetBitrate 5EED 100000"));
    std::uint8_t value = 0x99;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(value, 0x99);
    EXPECT_EQ(WriteCameraRegister(0x40, 7), kAccessOk);
    EXPECT_THAT(Trace(), ElementsAre("W 70 30 40 07"));
}

}  // namespace
}  // namespace t9l53
