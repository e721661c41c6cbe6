// The FT4222 kind through the connection step and the accesses, on a scripted FTDI table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "camera_link.h"
#include "ft4222_link.h"
#include "link_session.h"
#include "scripted_ftdi.h"

namespace t9l53 {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::ScriptedFtdi;

class Ft4222LinkTest : public testing::LinkSession {
  protected:
    void SetUp() override {
        LinkSession::SetUp();
        previousFtdi_ = SetFtdiFunctions(&ftdi_.Table());
        ftdi_.devices = {{0x1011, "FT4222 A"}, {0x1012, "FT4222 B"}};
    }
    void TearDown() override {
        SetFtdiFunctions(previousFtdi_);
        LinkSession::TearDown();
    }
    std::vector<std::string> CallsAfter(std::size_t first) const {
        return {ftdi_.calls.begin() + static_cast<std::ptrdiff_t>(first), ftdi_.calls.end()};
    }

    ScriptedFtdi ftdi_;

  private:
    const FtdiFunctions* previousFtdi_ = nullptr;
};

TEST_F(Ft4222LinkTest, OnlyExactDescriptionsAreListedInD2xxOrder) {
    ftdi_.devices = {{0x21, "FT232R USB UART"}, {0x22, "FT4222 B"}, {0x23, "FT4222"},
                     {0x24, "FT4222 AB"},       {0x25, "FT4222 A"}, {0x26, "ft4222"}};
    EXPECT_EQ(ListFt4222Devices(Link()), 2);
    ASSERT_EQ(Ft4222Devices(Link()).size(), 2u);
    EXPECT_EQ(Ft4222Devices(Link())[0].locationId, 0x23u);
    EXPECT_STREQ(Ft4222Devices(Link())[0].serialNumber, "SCRIPTED");
    EXPECT_EQ(Ft4222Devices(Link())[1].locationId, 0x25u);
    EXPECT_EQ(ftdi_.Count("GetDeviceInfoDetail"), 6u);
}

TEST_F(Ft4222LinkTest, Debug0OpensTheFirstListedDeviceOnceAndClosesAtTheEnd) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\nspeed = 100000\ndevice = 0x70\ndebug = 0\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_THAT(ftdi_.calls, ElementsAre("CreateDeviceInfoList", "GetDeviceInfoDetail 0",
                                         "GetDeviceInfoDetail 1", "OpenEx 1011 4", "Init 100"));
    const std::size_t connected = ftdi_.calls.size();
    std::uint8_t value = 0;
    ftdi_.statuses = {{0, 0x40}, {0, 0x20}, {0, 0x20}};
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessOk);
    EXPECT_EQ(WriteCameraRegister(0xFF, 0x12), kAccessOk);
    EXPECT_THAT(CallsAfter(connected),
                ElementsAre("WriteEx 38 02 [31 00]", "GetStatus", "ReadEx 38 07 1", "GetStatus",
                            "Write 38 [30 FF 12]", "GetStatus"));
    const std::size_t accessed = ftdi_.calls.size();
    CloseLink();
    EXPECT_THAT(CallsAfter(accessed), ElementsAre("UnInitialize", "Close"));
}

TEST_F(Ft4222LinkTest, CloseLinkForgetsTheClosedDevice) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 0\n"), 0);
    const std::size_t connected = ftdi_.calls.size();
    CloseLink();
    EXPECT_THAT(CallsAfter(connected), ElementsAre("UnInitialize", "Close"));
    CloseLink();
    testing::ExpectEveryAccessFails();
    EXPECT_THAT(CallsAfter(connected), ElementsAre("UnInitialize", "Close"));
}

TEST_F(Ft4222LinkTest, Debug1OpensAndClosesAroundEveryAccess) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\ndevice = 0x36\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    EXPECT_EQ(ftdi_.Count("OpenEx"), 0u);
    const std::size_t connected = ftdi_.calls.size();
    EepromChunk chunk{};
    ftdi_.statuses = {{0, 0x40}, {0, 0x20}};
    EXPECT_EQ(ReadEepromPage(0xA0, 0x10, chunk), kAccessOk);
    EXPECT_THAT(CallsAfter(connected),
                ElementsAre("OpenEx 1011 4", "Init 100", "WriteEx 1B 02 [A1 10]", "GetStatus",
                            "ReadEx 1B 07 16", "GetStatus", "UnInitialize", "Close"));
    const std::size_t accessed = ftdi_.calls.size();
    CloseLink();
    EXPECT_EQ(ftdi_.calls.size(), accessed);
}

TEST_F(Ft4222LinkTest, Debug1ClosesAfterAFailedTransferAndAFailedInit) {
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\n"), 0);
    ftdi_.writeResults.assign(100, 1);
    EXPECT_EQ(WriteCameraRegister(0x01, 0x02), kAccessFailed);
    EXPECT_EQ(ftdi_.calls.back(), "Close");
    EXPECT_EQ(ftdi_.Count("Write "), 100u);

    ftdi_.calls.clear();
    ftdi_.initResult = 1;
    EXPECT_EQ(WriteCameraRegister(0x01, 0x02), kAccessFailed);
    EXPECT_THAT(ftdi_.calls, ElementsAre("OpenEx 1011 4", "Init 100", "Close"));

    ftdi_.calls.clear();
    ftdi_.openResult = 2;
    EXPECT_EQ(WriteCameraRegister(0x01, 0x02), kAccessFailed);
    EXPECT_THAT(ftdi_.calls, ElementsAre("OpenEx 1011 4"));
}

TEST_F(Ft4222LinkTest, TheSpeedIsPassedInWholeKilohertz) {
    struct Case {
        const char* speed;
        const char* init;
    };
    for (const Case entry :
         {Case{"100000", "Init 100"}, Case{"100999", "Init 100"}, Case{"999", "Init 0"},
          Case{"400000", "Init 400"}, Case{"-1", "Init 4294967"}}) {
        SCOPED_TRACE(entry.speed);
        FreshLink();
        ftdi_.calls.clear();
        Connect(std::string("dongle = I2CFT4222\nspeed = ") + entry.speed + "\n");
        EXPECT_EQ(ftdi_.calls.back(), entry.init);
    }
}

TEST_F(Ft4222LinkTest, Debug0WithNoDeviceFailsToConnectAndNoAccessReachesTheCamera) {
    ftdi_.devices = {{0x31, "USB <-> Serial"}};
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(
        messages,
        ElementsAre(std::string("message: Could not connect to I2C Dongle!") +
                    "\nno adapter: no FT4222 adapter (USB 0403:601c) is listed by libft4222.so"
                    "; plug the adapter in and the window connects by itself (or name the right "
                    "one in the settings and start the window again)"));
    EXPECT_TRUE(Ft4222Absent(Link()));
    const std::size_t connected = ftdi_.calls.size();
    std::uint8_t value = 0x66;
    SerialNumber serial{};
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(ReadSerialNumber(serial), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    EXPECT_EQ(value, 0x66);
    EXPECT_EQ(ftdi_.calls.size(), connected);
    CloseLink();
    EXPECT_EQ(ftdi_.calls.size(), connected);
}

TEST_F(Ft4222LinkTest, Debug1WithNoDeviceConnectsQuietlyAndEveryAccessFails) {
    ftdi_.devices.clear();
    EXPECT_EQ(Connect("dongle = I2CFT4222\ndebug = 1\n"), 0);
    EXPECT_THAT(messages, IsEmpty());
    std::uint8_t value = 0;
    EXPECT_EQ(ReadCameraRegister(0x00, value), kAccessFailed);
    EXPECT_EQ(WriteCameraRegister(0x00, 1), kAccessFailed);
    EXPECT_THAT(ftdi_.calls, ElementsAre("CreateDeviceInfoList"));
    EXPECT_TRUE(Ft4222Absent(Link()));
}

TEST_F(Ft4222LinkTest, AFailedInitAtTheConnectionLeavesTheDeviceForCloseLink) {
    ftdi_.initResult = 1;
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(messages, ElementsAre(std::string("message: Could not connect to I2C Dongle!") +
                                      "\nadapter in use: the FT4222 adapter could not be opened or "
                                      "started; another program may hold it; close that program "
                                      "and try again"));
    EXPECT_EQ(ftdi_.Count("Close"), 0u);
    CloseLink();
    EXPECT_EQ(ftdi_.calls.back(), "Close");
}

TEST_F(Ft4222LinkTest, AFailedOpenAtTheConnectionIsAConnectionFailureAndNothingToClose) {
    ftdi_.openResult = 3;
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(messages, ElementsAre(std::string("message: Could not connect to I2C Dongle!") +
                                      "\nadapter in use: the FT4222 adapter could not be opened or "
                                      "started; another program may hold it; close that program "
                                      "and try again"));
    const std::size_t connected = ftdi_.calls.size();
    CloseLink();
    EXPECT_EQ(ftdi_.calls.size(), connected);
}

TEST_F(Ft4222LinkTest, AListedDeviceNotFoundWhenOpenedIsAMissingAdapterNotABusyOne) {
    ftdi_.openResult = kFtDeviceNotFound;
    EXPECT_EQ(Connect("dongle = I2CFT4222\n"), 0);
    EXPECT_THAT(messages, ElementsAre(std::string("message: Could not connect to I2C Dongle!") +
                                      "\nno adapter: the FT4222 adapter went away as it was "
                                      "opened (FT_DEVICE_NOT_FOUND); plug the adapter in and the "
                                      "window connects by itself (or name the right one in the "
                                      "settings and start the window again)"));
}

}  // namespace
}  // namespace t9l53
